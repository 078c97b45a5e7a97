// The request cycle shared by the HTTP server and the in-process test session: rendering the
// active page, and running one browser event on it. An event carries the page it was sent from,
// the control, the event name and argument, and the values of the page's input controls.
//
// Values are applied only to input controls that are showing, enabled and not read-only, and only
// when every one of them is acceptable (no text longer than its edit's MaxLength); the handler runs
// only for a control of the active page that is showing and enabled and whose event accepts the
// argument (a tree item index the tree has, a radio item the group has). An error raised while applying values
// or by the handler becomes the message shown on the next rendering; the session goes on. Released
// pages are freed afterwards, and then the active page's OnRender runs: after every event, not
// only before a rendering, so the next event is checked against the states its rules give. The
// rules also run before an event is checked, so a right taken away meanwhile holds against it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/engine/application.h"

struct TPageEvent {
  int PageId = 0;
  std::string Control;
  std::string Event;
  std::string Arg;
  std::vector<std::pair<std::string, std::string>> Values;  // control name -> value
};

// A POST body: _csrf (the token, checked by the caller), _page, _control, _event, _arg and
// v.<control> values. Nothing when a name or value is not UTF-8: browsers never send such a
// field, and stored text must stay UTF-8.
struct TPostedEvent {
  std::string Token;
  TPageEvent Event;
};
std::optional<TPostedEvent> ParsePostedEvent(std::string_view Body);

// Ran: the handler was called (it may have raised). Ignored: nothing ran.
enum class TEventOutcome { Ran, Ignored };

// Before anything, the session's guard (when it has one) may refuse the event. A handler may
// defer the rest of the event (TIWApplication::DeferEvent); the caller then takes the deferral
// and, once the work resumes, runs the rest with ContinuePageEvent.
// ValuesApplied, when given, runs once the event's values are applied, before its handler.
TEventOutcome RunPageEvent(TIWApplication& App, const TPageEvent& Event, const std::function<void()>& ValuesApplied = {});
// The rest of a deferred page event, with what follows every event: released pages freed, the
// guard's AfterEvent, the active page's render rules.
void ContinuePageEvent(TIWApplication& App, const std::function<void()>& Rest);

// Runs a click as RunPageEvent does (the same guard, checks, handler and render rules) and answers
// the JSON text of what changed, for the browser to patch the page in place:
//   {"controls":[{"id", "html"} or {"id", "parts":[{"index", "html"}]}], "styles":{class: rule}, "error"}
// where a part replaces the element of that data-index inside the control; or {"reload":true}
// when the active page changed, the session ended, the handler deferred the event (the caller
// runs the rest as for a full post) or the page cannot be patched.
std::string RunPartialEvent(TIWApplication& App, const TPageEvent& Event, TEventOutcome* Outcome = nullptr);

// Runs an asynchronous event (a key typed) and answers as RunPartialEvent does, through the same
// view of what the browser shows; a handler may not defer it (the reply then carries an error).
std::string RunAsyncEvent(TIWApplication& App, const TPageEvent& Event, TEventOutcome* Outcome = nullptr);

// The active page's download of that name, made as an event runs: after the session's guard
// (which may refuse it) and the page's render rules. Nothing when the page offers none by that
// name, or its handler raised (the message shows on the next rendering).
std::optional<TIWDownload> RunDownload(TIWApplication& App, const std::string& Name);

// Runs the active page's OnRender and answers the whole HTML document.
std::string RenderActivePage(TIWApplication& App);
