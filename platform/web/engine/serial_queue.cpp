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
  std::function<void()> Last;
  bool Next = false;
  {
    const std::lock_guard Lock(FMutex);
    if (FClosed) {
      Last = Finished();
    } else if (FWaiting.empty()) {
      FScheduled = false;
    } else {
      Item = std::move(FWaiting.front());
      FWaiting.pop_front();
      Next = true;
    }
  }
  if (!Next) {
    if (Last) Last();
    return;
  }
  Item.Run();
  Item = {};
  Continue();
}

void TSerialQueue::Continue() {
  std::function<void()> Last;
  bool Next = false;
  {
    const std::lock_guard Lock(FMutex);
    // Held: FScheduled stays set, so Post submits nothing until the held task has run.
    if (std::exchange(FHeld, false)) return;
    if (FClosed) Last = Finished();
    else if (FWaiting.empty()) FScheduled = false;
    else Next = true;
  }
  if (Next) FPool.Submit(FLane, [Self = shared_from_this()] { Self->RunNext(); });
  else if (Last) Last();
}

std::function<void()> TSerialQueue::Finished() {
  FScheduled = false;
  return std::exchange(FLast, nullptr);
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

void TSerialQueue::Close(std::function<void()> Last) {
  std::deque<TItem> Abandoned;
  bool RunLastNow = false;
  {
    const std::lock_guard Lock(FMutex);
    if (FClosed) Last = nullptr;  // a queue ends once
    FClosed = true;
    Abandoned.swap(FWaiting);
    // An idle queue takes its final task as it would an item; a busy one runs it when its item is done.
    if (Last && !FScheduled) RunLastNow = FScheduled = true;
    else if (Last) FLast = std::move(Last);
  }
  for (TItem& Item : Abandoned) Item.Abandon();
  if (RunLastNow)
    FPool.Submit(FLane, [Self = shared_from_this(), Last = std::move(Last)] {
      Last();
      const std::lock_guard Lock(Self->FMutex);
      Self->FScheduled = false;
    });
}
