#include "web/engine/request_cycle.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <nlohmann/json.hpp>

#include "web/engine/control.h"
#include "web/engine/page_renderer.h"
#include "web/engine/page_view.h"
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
// ValuesApplied runs once the browser's values are in the controls, before the handler.
TEventOutcome Dispatch(TIWApplication& app, const TPageEvent& event, const std::function<void()>& valuesApplied = {}) {
  TIWAppForm* page = app.ActiveForm();
  if (page == nullptr || page->PageId() != event.PageId) return TEventOutcome::Ignored;
  TIWControl* control = EventControl(*page, event.Control);
  if (control == nullptr) return TEventOutcome::Ignored;
  if (!ApplyValues(app, *page, event)) return TEventOutcome::Ignored;
  if (valuesApplied) valuesApplied();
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

TEventOutcome RunPageEvent(TIWApplication& App, const TPageEvent& Event, const std::function<void()>& ValuesApplied) {
  TIWApplicationScope scope(App);
  App.ShownView = nullptr;
  TEventOutcome outcome = Dispatch(App, Event, ValuesApplied);
  App.FreeReleasedForms();
  RunRenderRules(App);
  return outcome;
}

std::string RunAsyncEvent(TIWApplication& App, const TPageEvent& Event, TEventOutcome* Outcome) {
  TIWApplicationScope scope(App);
  App.ShownView = nullptr;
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

std::string RunPartialEvent(TIWApplication& App, const TPageEvent& Event, TEventOutcome* Outcome) {
  TIWApplicationScope scope(App);
  TIWAppForm* page = App.ActiveForm();
  const bool shown = page != nullptr && page->PageId() == Event.PageId;
  // What the browser shows: what the last update sent of this page, else the page as it stands,
  // and in either case the input controls with the values the browser sent (so a tab switched or
  // a text typed in the browser is no change). An event refused before its values were applied
  // ran no handler: there is nothing to patch.
  std::shared_ptr<TPageView> before = App.ShownViewPage == Event.PageId ? App.ShownView : nullptr;
  App.ShownView = nullptr;
  bool applied = false;
  TEventOutcome outcome = RunPageEvent(App, Event, [&] {
    if (before == nullptr) before = std::make_shared<TPageView>(LookAt(*page));
    for (const auto& [name, value] : Event.Values)
      if (auto* input = dynamic_cast<TIWControl*>(page->FindComponent(name)); input != nullptr && input->IsInput())
        LookAgain(*input, *before);
    applied = true;
  });
  if (Outcome != nullptr) *Outcome = outcome;
  std::optional<nlohmann::json> reply;
  if (!applied && shown && App.ActiveForm() == page) {
    reply = nlohmann::json{{"controls", nlohmann::json::array()}, {"styles", nlohmann::json::object()}};
    App.ShownView = before;
  } else if (applied && App.ActiveForm() == page && !page->Released()) {
    auto after = std::make_shared<TPageView>(LookAt(*page));
    reply = PagePatch(*before, *after);
    if (reply) App.ShownView = std::move(after);
  }
  // A page that cannot be patched is loaded again, and shows the message itself.
  if (!reply) return nlohmann::json{{"reload", true}}.dump();
  App.ShownViewPage = page->PageId();
  (*reply)["error"] = App.TakeError();
  return reply->dump();
}

std::string RenderActivePage(TIWApplication& App) {
  TIWApplicationScope scope(App);
  App.ShownView = nullptr;
  TIWAppForm* page = nullptr;
  Guarded(App, [&] { page = App.EnsureActiveForm(); });
  if (page == nullptr) return RenderErrorDocument(App.TakeError());
  RunRenderRules(App);
  return RenderPageDocument(*page, App.CsrfToken(), App.TakeError());
}
