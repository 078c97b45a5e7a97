// TSerialQueue: the serial executor of one session over the worker pool. Its requests run one at
// a time, in the order they were posted, each on whatever pool thread is free.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "web/engine/worker_pool.h"

class TSerialQueue : public std::enable_shared_from_this<TSerialQueue> {
 public:
  // A queued request: Run when its turn comes, or Abandon (answer it without running anything)
  // when the queue is closed first. Exactly one of the two is called.
  struct TItem {
    std::function<void()> Run;
    std::function<void()> Abandon;
  };
  enum class TPostResult { Queued, Full, Closed };

  // Limit: requests that may wait for their turn (the one running is not counted); at least 1.
  TSerialQueue(TWorkerPool& Pool, std::size_t Limit) : FPool(Pool), FLimit(Limit) {}

  // Queues the item behind the session's earlier requests; Full or Closed keep nothing.
  TPostResult Post(TItem Item);
  // Ends the queue: the items still waiting are abandoned on the calling thread; an item that is
  // running (or held) finishes, and nothing of the queue's own runs after it. Last, when given, is
  // the queue's final task: it runs in the queue's turn, after that item, on a pool thread.
  void Close(std::function<void()> Last = {});
  // Which lane of the pool the session's next requests take.
  void SetLane(TLane Lane) { FLane = Lane; }

  // Called by the item that is running: the queue takes no further item once it returns, and no
  // thread waits meanwhile. The answer, called once from any thread, submits an item to the pool
  // in the queue's lane, which is run there, or abandoned when the queue was closed meanwhile;
  // once it returns (and did not hold the queue again), the queue goes on with its next item.
  std::function<void(TItem)> Hold();

 private:
  void RunNext();
  // After an item or a held task: the next item, unless the queue is held, closed or empty.
  void Continue();
  // With FMutex held, on a closed queue whose turn is over: the final task, for the caller to run
  // outside the lock; FScheduled is cleared.
  std::function<void()> Finished();

  TWorkerPool& FPool;
  const std::size_t FLimit;
  std::atomic<TLane> FLane{TLane::Guest};
  std::mutex FMutex;
  std::deque<TItem> FWaiting;
  // True from the moment a RunNext task is submitted until that task finds FWaiting empty, both
  // under FMutex. Post submits a task only when it is false, so at most one task of this queue is
  // in the pool at any time, and that task takes the items one by one from the front: this is
  // what keeps a session's requests serial and in order.
  bool FScheduled = false;
  // Set once by Close(); Post refuses from then on and RunNext takes no further item.
  bool FClosed = false;
  // Close's final task while an item of the queue was running or held; run once that item is done.
  std::function<void()> FLast;
  // Set by Hold() on the thread running the item, read by that thread when the item returns.
  bool FHeld = false;
};
