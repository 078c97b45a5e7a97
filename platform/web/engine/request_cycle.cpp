#include "web/engine/request_cycle.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "web/engine/control.h"
#include "web/engine/event_log.h"
#include "web/engine/form_data.h"
#include "web/engine/page_renderer.h"
#include "web/engine/page_view.h"
#include "rtl/typinfo.h"

namespace {

// Runs Action, turning an error into the session's message and a line of the log, which also
// keeps the database's own text of a database error. Answers whether it completed.
template <class F>
bool Guarded(TIWApplication& app, F&& action) {
  try {
    action();
    return true;
  } catch (const EDatabaseError& e) {
    app.SetError(e.Message());
    const std::string text = e.DatabaseText();
    LogEvent("handler error: " + e.Message() + (text.empty() ? "" : " (database: " + text + ")"));
  } catch (const Exception& e) {
    app.SetError(e.Message());
    LogEvent("handler error: " + e.Message());
  } catch (const std::exception& e) {
    app.SetError("An internal error occurred.");
    LogEvent(std::string("handler error: internal: ") + e.what());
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
  if (control == nullptr || !control->IsShowing() || !control->IsEnabled()) return nullptr;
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
  if (control == nullptr || !control->IsInput() || !control->IsShowing() || !control->IsEnabled() ||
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
// ValuesApplied runs once the browser's values are in the controls, before the handler.
TEventOutcome Dispatch(TIWApplication& app, const TPageEvent& event, const std::function<void()>& valuesApplied = {}) {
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
  if (valuesApplied) valuesApplied();
  // A control checks the event and its argument before it calls the handler, so an error means
  // the handler ran.
  bool accepted = true;
  if (Guarded(app, [&] { accepted = control->DispatchEvent(event.Event, event.Arg); }) && !accepted)
    return TEventOutcome::Ignored;
  return TEventOutcome::Ran;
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

TEventOutcome RunPageEvent(TIWApplication& App, const TPageEvent& Event, const std::function<void()>& ValuesApplied) {
  TIWApplicationScope scope(App);
  App.ShownView = nullptr;
  TEventOutcome outcome = Dispatch(App, Event, ValuesApplied);
  App.FreeReleasedForms();
  AfterEvent(App);
  RunRenderRules(App);
  return outcome;
}

void ContinuePageEvent(TIWApplication& App, const std::function<void()>& Rest) {
  TIWApplicationScope scope(App);
  App.ShownView = nullptr;
  Guarded(App, Rest);
  App.FreeReleasedForms();
  AfterEvent(App);
  RunRenderRules(App);
}

namespace {
// Runs the event as RunPageEvent does and answers the JSON text of what changed in what the browser
// shows, for it to patch the page in place, or a reload. An async event cannot
// wait: a handler's deferral is refused with an error (the page is then patched with what ran).
std::string RunViewedEvent(TIWApplication& app, const TPageEvent& event, bool async, TEventOutcome* outcome) {
  TIWAppForm* page = app.ActiveForm();
  const bool shown = page != nullptr && page->PageId() == event.PageId;
  // What the browser shows: what the last update sent of this page, else the page as it stands,
  // and once they are applied the input controls with the values the browser sent (so a tab
  // switched or a text typed in the browser is no change). An event refused is answered with what
  // the page's rules changed meanwhile (a right taken away).
  std::shared_ptr<TPageView> before = app.ShownViewPage == event.PageId ? app.ShownView : nullptr;
  // Taken before the event, so that what the rules change ahead of its checks is patched too.
  if (before == nullptr && shown) before = std::make_shared<TPageView>(LookAt(*page));
  const TEventOutcome ran = RunPageEvent(app, event, [&] {
    for (const auto& [name, value] : event.Values)
      if (auto* input = dynamic_cast<TIWControl*>(page->FindComponent(name)); input != nullptr && input->IsInput())
        LookAgain(*input, *before);
  });
  if (outcome != nullptr) *outcome = ran;
  if (async && app.TakeDeferred()) app.SetError("An internal error occurred.");
  std::optional<nlohmann::json> reply;
  // A deferred event, a session ended or sent elsewhere: the browser loads what is current.
  const bool stays = app.ActiveForm() == page && !app.Terminated() && !app.HasDeferred();
  if (shown && stays && !page->Released()) {
    // The view is brought up to what the page shows now, looking again only at what changed.
    reply = UpdateView(*before, *page);
    if (reply) app.ShownView = std::move(before);
  }
  // A page that cannot be patched is loaded again, and shows the message itself.
  if (!reply) return nlohmann::json{{"reload", true}}.dump();
  app.ShownViewPage = page->PageId();
  (*reply)["error"] = app.TakeError();
  // Stored text is not always valid UTF-8 (a name written by another program); its invalid
  // sequences become U+FFFD instead of failing the reply after the handler ran.
  return reply->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

std::string RunPartialEvent(TIWApplication& App, const TPageEvent& Event, TEventOutcome* Outcome) {
  TIWApplicationScope scope(App);
  return RunViewedEvent(App, Event, false, Outcome);
}

std::string RunAsyncEvent(TIWApplication& App, const TPageEvent& Event, TEventOutcome* Outcome) {
  TIWApplicationScope scope(App);
  return RunViewedEvent(App, Event, true, Outcome);
}

std::optional<TIWDownload> RunDownload(TIWApplication& App, const std::string& Name) {
  TIWApplicationScope scope(App);
  if (!GuardAllows(App)) return std::nullopt;
  TIWAppForm* page = App.ActiveForm();
  if (page == nullptr || !page->OnDownload) return std::nullopt;
  RunRenderRules(App);
  if (App.ActiveForm() != page) return std::nullopt;
  std::optional<TIWDownload> download;
  Guarded(App, [&] { download = page->OnDownload(Name); });
  return download;
}

std::string RenderActivePage(TIWApplication& App) {
  TIWApplicationScope scope(App);
  App.ShownView = nullptr;
  GuardAllows(App);
  TIWAppForm* page = nullptr;
  Guarded(App, [&] { page = App.EnsureActiveForm(); });
  if (page == nullptr) return RenderErrorDocument(App.TakeError());
  RunRenderRules(App);
  return RenderPageDocument(*page, App.CsrfToken(), [&App] { return App.TakeError(); });
}
