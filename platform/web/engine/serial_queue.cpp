#include "web/engine/serial_queue.h"

#include <utility>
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
  Continue();
}

void TSerialQueue::Continue() {
  {
    const std::lock_guard Lock(FMutex);
    // Held: FScheduled stays set, so Post submits nothing until the held task has run.
    if (std::exchange(FHeld, false)) return;
    if (FClosed || FWaiting.empty()) {
      FScheduled = false;
      return;
    }
  }
  FPool.Submit(FLane, [Self = shared_from_this()] { Self->RunNext(); });
}

std::function<void(TSerialQueue::TItem)> TSerialQueue::Hold() {
  {
    const std::lock_guard Lock(FMutex);
    FHeld = true;
  }
  return [Self = shared_from_this()](TItem Item) {
    Self->FPool.Submit(Self->FLane, [Self, Item = std::move(Item)] {
      bool Closed = false;
      {
        const std::lock_guard Lock(Self->FMutex);
        Closed = Self->FClosed;
      }
      // A queue closed while it was held runs nothing more: the held item is abandoned as the
      // waiting ones were.
      if (Closed)
        Item.Abandon();
      else
        Item.Run();
      Self->Continue();
    });
  };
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
