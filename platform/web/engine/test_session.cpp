#include "web/engine/test_session.h"

#include <future>

TEventOutcome TIWTestSession::Event(const std::string& Control, const std::string& EventName, const std::string& Arg,
                                    std::vector<std::pair<std::string, std::string>> Values) {
  TPageEvent event;
  event.PageId = FApp.ActiveForm() != nullptr ? FApp.ActiveForm()->PageId() : 0;
  event.Control = Control;
  event.Event = EventName;
  event.Arg = Arg;
  event.Values = std::move(Values);
  const TEventOutcome outcome = RunPageEvent(FApp, event);
  if (auto start = FApp.TakeDeferred()) FinishDeferred(std::move(start));
  return outcome;
}

// As the server would, but waiting here: the test sees the event done when Event returns.
void TIWTestSession::FinishDeferred(std::function<void(TIWResume)> Start) {
  std::promise<std::function<void()>> rest;
  auto arrived = rest.get_future();
  Start([&rest](std::function<void()> Rest) { rest.set_value(std::move(Rest)); });
  ContinuePageEvent(FApp, arrived.get());
}
