#include "web/engine/test_session.h"

TEventOutcome TIWTestSession::Event(const std::string& Control, const std::string& EventName, const std::string& Arg,
                                    std::vector<std::pair<std::string, std::string>> Values) {
  TPageEvent event;
  event.PageId = FApp.ActiveForm() != nullptr ? FApp.ActiveForm()->PageId() : 0;
  event.Control = Control;
  event.Event = EventName;
  event.Arg = Arg;
  event.Values = std::move(Values);
  return RunPageEvent(FApp, event);
}
