// TIWTestSession: a web session with no server, for tests of pages. While it lives it is the
// thread's current session, so pages can be created and their handlers called directly; Render
// and the event calls go through the same request cycle as the HTTP server.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "web/engine/application.h"
#include "web/engine/request_cycle.h"

class TIWTestSession {
 public:
  TIWTestSession() : FScope(FApp) {}

  TIWApplication& App() { return FApp; }
  TIWAppForm* ActiveForm() const { return FApp.ActiveForm(); }

  // GET /: the active page's OnRender, then its HTML.
  std::string Render() { return RenderActivePage(FApp); }
  // POST /: an event of the active page, with input values by control name. A deferred event is
  // waited for, so it is done when this returns.
  TEventOutcome Event(const std::string& Control, const std::string& EventName, const std::string& Arg = "",
                      std::vector<std::pair<std::string, std::string>> Values = {});
  TEventOutcome Click(const std::string& Control, std::vector<std::pair<std::string, std::string>> Values = {}) {
    return Event(Control, "click", "", std::move(Values));
  }
  TEventOutcome ClickItem(const std::string& Tree, int Index) { return Event(Tree, "click", std::to_string(Index)); }
  // The error message the next rendering shows (and clears).
  std::string TakeError() { return FApp.TakeError(); }

 private:
  void FinishDeferred(std::function<void(TIWResume)> Start);

  TIWApplication FApp;
  TIWApplicationScope FScope;
};
