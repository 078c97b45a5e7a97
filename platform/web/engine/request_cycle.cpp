#include "web/engine/request_cycle.h"

#include <map>
#include <nlohmann/json.hpp>

#include "web/engine/control.h"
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

TIWControl* EventControl(TIWAppForm& page, const std::string& name) {
  auto* control = dynamic_cast<TIWControl*>(page.FindComponent(name));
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
  auto* control = dynamic_cast<TIWControl*>(page.FindComponent(name));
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

// Runs the event on the active page; Ignored when the page or control may not take it.
TEventOutcome Dispatch(TIWApplication& app, const TPageEvent& event) {
  TIWAppForm* page = app.ActiveForm();
  if (page == nullptr || page->PageId() != event.PageId) return TEventOutcome::Ignored;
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

TEventOutcome RunPageEvent(TIWApplication& App, const TPageEvent& Event) {
  TIWApplicationScope scope(App);
  TEventOutcome outcome = Dispatch(App, Event);
  App.FreeReleasedForms();
  RunRenderRules(App);
  return outcome;
}

std::string RunAsyncEvent(TIWApplication& App, const TPageEvent& Event, TEventOutcome* Outcome) {
  TIWApplicationScope scope(App);
  nlohmann::json reply = {{"controls", nlohmann::json::array()}};
  TIWAppForm* page = App.ActiveForm();
  TEventOutcome outcome = TEventOutcome::Ignored;
  if (page != nullptr) {
    auto before = Snapshot(*page);
    outcome = Dispatch(App, Event);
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
  App.FreeReleasedForms();
  if (Outcome != nullptr) *Outcome = outcome;
  return reply.dump();
}

std::string RenderActivePage(TIWApplication& App) {
  TIWApplicationScope scope(App);
  TIWAppForm* page = nullptr;
  Guarded(App, [&] { page = App.EnsureActiveForm(); });
  if (page == nullptr) return RenderErrorDocument(App.TakeError());
  RunRenderRules(App);
  return RenderPageDocument(*page, App.CsrfToken(), App.TakeError());
}
