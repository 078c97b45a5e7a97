#include "web/engine/request_cycle.h"

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>

#include "web/engine/control.h"
#include "web/engine/form_data.h"
#include "web/engine/page_renderer.h"
#include "rtl/typinfo.h"

namespace {

// Runs Action, turning an error into the session's message. Answers whether it completed.
template <class F>
bool Guarded(TIWApplication& app, F&& action) {
  try {
    action();
    return true;
  } catch (const Exception& e) {
    app.SetError(e.Message());
  } catch (const std::exception&) {
    app.SetError("An internal error occurred.");
  }
  return false;
}

// A control of the page by its exact name: component lookup ignores case, but the browser only
// ever sends the names the page rendered, so any other spelling is forged.
TIWControl* NamedControl(TIWAppForm& page, const std::string& name) {
  auto* control = dynamic_cast<TIWControl*>(page.FindComponent(name));
  return control != nullptr && control->Name() == name ? control : nullptr;
}

TIWControl* EventControl(TIWAppForm& page, const std::string& name) {
  TIWControl* control = NamedControl(page, name);
  if (control == nullptr || !control->IsShowing() || !control->Enabled()) return nullptr;
  return control;
}

// A control that publishes ReadOnly and has it on takes no value, whatever the browser sends.
bool IsReadOnly(const TIWControl& control) {
  const TPropInfo* readOnly = GetPropInfo(control, "ReadOnly");
  return readOnly != nullptr && readOnly->Kind == TTypeKind::tkBoolean && std::get<bool>(readOnly->GetValue(control));
}

// The input control a posted value is for, when it takes values now.
TIWControl* ValueControl(TIWAppForm& page, const std::string& name) {
  TIWControl* control = NamedControl(page, name);
  if (control == nullptr || !control->IsInput() || !control->IsShowing() || !control->Enabled() ||
      IsReadOnly(*control))
    return nullptr;
  return control;
}

// All or nothing: a value that its control refuses (longer than an edit's MaxLength) refuses the
// whole event before any value is applied.
bool ApplyValues(TIWApplication& app, TIWAppForm& page, const TPageEvent& event) {
  for (const auto& [name, value] : event.Values) {
    const TIWControl* control = ValueControl(page, name);
    if (control != nullptr && !control->AcceptsValue(value)) {
      app.SetError("A value is longer than its field allows; nothing was changed.");
      return false;
    }
  }
  return Guarded(app, [&] {
    for (const auto& [name, value] : event.Values)
      if (TIWControl* control = ValueControl(page, name)) control->ApplyValue(value);
  });
}

// The active page's render rules (its OnRender). They run after every event as well as before
// every rendering, so the enabled and visible states that the next event is checked against are
// always the ones the rules give, whether or not the browser fetched the page in between.
void RunRenderRules(TIWApplication& app) {
  TIWAppForm* page = app.ActiveForm();
  if (page != nullptr && page->OnRender) Guarded(app, [&] { page->OnRender(page); });
}

// The session's guard, when it has one: false when it took the session elsewhere.
bool GuardAllows(TIWApplication& app) {
  TIWSessionGuard* guard = app.Guard();
  bool allowed = true;
  if (guard != nullptr && !Guarded(app, [&] { allowed = guard->BeforeRequest(app); })) return false;
  return allowed;
}

void AfterEvent(TIWApplication& app) {
  if (TIWSessionGuard* guard = app.Guard()) Guarded(app, [&] { guard->AfterEvent(app); });
}

// Runs the event on the active page; Ignored when the page or control may not take it.
TEventOutcome Dispatch(TIWApplication& app, const TPageEvent& event) {
  if (!GuardAllows(app)) return TEventOutcome::Ignored;
  TIWAppForm* page = app.ActiveForm();
  if (page == nullptr || page->PageId() != event.PageId) return TEventOutcome::Ignored;
  // The rules run before the checks too: a right taken away since the last event (a revoked
  // permission, a form policy that now applies) holds against this one.
  RunRenderRules(app);
  if (app.ActiveForm() != page) return TEventOutcome::Ignored;
  TIWControl* control = EventControl(*page, event.Control);
  if (control == nullptr) return TEventOutcome::Ignored;
  if (!ApplyValues(app, *page, event)) return TEventOutcome::Ignored;
  // A control checks the event and its argument before it calls the handler, so an error means
  // the handler ran.
  bool accepted = true;
  if (Guarded(app, [&] { accepted = control->DispatchEvent(event.Event, event.Arg); }) && !accepted)
    return TEventOutcome::Ignored;
  return TEventOutcome::Ran;
}

void CollectLeaves(const TIWContainer& container, std::vector<const TIWControl*>& out) {
  for (const TIWControl* c : container.ControlList()) {
    if (auto* inner = dynamic_cast<const TIWContainer*>(c)) CollectLeaves(*inner, out);
    else out.push_back(c);
  }
}

std::map<std::string, std::string> Snapshot(const TIWAppForm& page) {
  std::vector<const TIWControl*> leaves;
  CollectLeaves(page, leaves);
  std::map<std::string, std::string> html;
  for (const TIWControl* c : leaves) {
    if (!c->IsShowing()) {
      html[c->Name()] = "";
      continue;
    }
    THtmlWriter w;
    c->Render(w);
    html[c->Name()] = w.Take();
  }
  return html;
}

}  // namespace

std::optional<TPostedEvent> ParsePostedEvent(std::string_view Body) {
  TPostedEvent posted;
  for (auto& [name, value] : DecodeFormData(Body)) {
    if (!IsValidUtf8(name) || !IsValidUtf8(value)) return std::nullopt;
    if (name == "_csrf") posted.Token = value;
    else if (name == "_page") std::from_chars(value.data(), value.data() + value.size(), posted.Event.PageId);
    else if (name == "_control") posted.Event.Control = value;
    else if (name == "_event") posted.Event.Event = value;
    else if (name == "_arg") posted.Event.Arg = value;
    else if (name.starts_with("v.")) posted.Event.Values.emplace_back(name.substr(2), std::move(value));
  }
  return posted;
}

TEventOutcome RunPageEvent(TIWApplication& App, const TPageEvent& Event) {
  TIWApplicationScope scope(App);
  TEventOutcome outcome = Dispatch(App, Event);
  App.FreeReleasedForms();
  AfterEvent(App);
  RunRenderRules(App);
  return outcome;
}

void ContinuePageEvent(TIWApplication& App, const std::function<void()>& Rest) {
  TIWApplicationScope scope(App);
  Guarded(App, Rest);
  App.FreeReleasedForms();
  AfterEvent(App);
  RunRenderRules(App);
}

std::string RunAsyncEvent(TIWApplication& App, const TPageEvent& Event, TEventOutcome* Outcome) {
  TIWApplicationScope scope(App);
  nlohmann::json reply = {{"controls", nlohmann::json::array()}};
  TIWAppForm* page = App.ActiveForm();
  TEventOutcome outcome = TEventOutcome::Ignored;
  if (page != nullptr) {
    auto before = Snapshot(*page);
    outcome = Dispatch(App, Event);
    if (App.TakeDeferred()) App.SetError("An internal error occurred.");  // an async event cannot wait
    AfterEvent(App);
    RunRenderRules(App);
    if (App.ActiveForm() == page) {
      for (const auto& [name, html] : Snapshot(*page)) {
        // The control that raised the event keeps what the user is typing.
        if (name == Event.Control || before[name] == html) continue;
        reply["controls"].push_back({{"id", name}, {"html", html}});
      }
    }
  }
  if (std::string error = App.TakeError(); !error.empty()) reply["error"] = error;
  // The guard took the session to another page, or ended it: the browser loads what is current.
  if (App.ActiveForm() != page || App.Terminated()) reply["reload"] = true;
  App.FreeReleasedForms();
  if (Outcome != nullptr) *Outcome = outcome;
  // Stored text is not always valid UTF-8 (a name written by another program); its invalid
  // sequences become U+FFFD instead of failing the reply after the handler ran.
  return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string RenderActivePage(TIWApplication& App) {
  TIWApplicationScope scope(App);
  GuardAllows(App);
  TIWAppForm* page = nullptr;
  Guarded(App, [&] { page = App.EnsureActiveForm(); });
  if (page == nullptr) return RenderErrorDocument(App.TakeError());
  RunRenderRules(App);
  return RenderPageDocument(*page, App.CsrfToken(), [&App] { return App.TakeError(); });
}
