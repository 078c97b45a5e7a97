#include "web/engine/serial_queue.h"

#include <vector>

TSerialQueue::TPostResult TSerialQueue::Post(TItem Item) {
  {
    const std::lock_guard Lock(FMutex);
    if (FClosed) return TPostResult::Closed;
    if (FWaiting.size() >= FLimit) return TPostResult::Full;
    FWaiting.push_back(std::move(Item));
    if (FScheduled) return TPostResult::Queued;
    FScheduled = true;
  }
  FPool.Submit(FLane, [Self = shared_from_this()] { Self->RunNext(); });
  return TPostResult::Queued;
}

// One item per pool task: the queue goes back to the end of the pool's queue after each request,
// so a session with many requests waiting does not keep a thread from the other sessions.
void TSerialQueue::RunNext() {
  TItem Item;
  {
    const std::lock_guard Lock(FMutex);
    if (FClosed || FWaiting.empty()) {
      FScheduled = false;
      return;
    }
    Item = std::move(FWaiting.front());
    FWaiting.pop_front();
  }
  Item.Run();
  Item = {};
  {
    const std::lock_guard Lock(FMutex);
    if (FClosed || FWaiting.empty()) {
      FScheduled = false;
      return;
    }
  }
  FPool.Submit(FLane, [Self = shared_from_this()] { Self->RunNext(); });
}

void TSerialQueue::Close() {
  std::deque<TItem> Abandoned;
  {
    const std::lock_guard Lock(FMutex);
    FClosed = true;
    Abandoned.swap(FWaiting);
  }
  for (TItem& Item : Abandoned) Item.Abandon();
}
