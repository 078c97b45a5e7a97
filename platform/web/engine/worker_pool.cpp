#include "web/engine/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <chrono>

namespace {
// How long threads watch for new tasks before sleeping. Each watching thread takes one request
// without a wake-up, which on a busy machine costs more than the whole request; how many may
// watch at once depends on the pool's size (FMaxWatching).
constexpr auto WatchTime = std::chrono::microseconds(200);
}  // namespace

unsigned TWorkerPool::MachineWorkers() {
  // The processors this process may run on (a container or taskset may allow fewer than the
  // machine has).
  cpu_set_t allowed;
  const int usable = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
  return std::max(4u, usable > 0 ? static_cast<unsigned>(usable) : std::thread::hardware_concurrency());
}

TWorkerPool::TWorkerPool(unsigned Workers, unsigned GuestWorkers) {
  if (Workers == 0) Workers = MachineWorkers();
  if (GuestWorkers == 0) GuestWorkers = Workers - std::max(1u, Workers / 4);
  FGuestWorkers = std::clamp(GuestWorkers, 1u, Workers);
  // Watching threads spin (yielding): on a small machine no more than half the threads do.
  FMaxWatching = std::clamp(Workers / 2, 1u, 8u);
  FThreads.reserve(Workers);
  for (unsigned i = 0; i < Workers; ++i) FThreads.emplace_back([this] { Work(); });
}

TWorkerPool::~TWorkerPool() {
  {
    const std::lock_guard Lock(FMutex);
    FStopping = true;
  }
  FReady.notify_all();
  for (auto& Thread : FThreads) Thread.join();
}

void TWorkerPool::Submit(TLane Lane, TTask Task) {
  {
    const std::lock_guard Lock(FMutex);
    (Lane == TLane::Guest ? FGuest : FSignedIn).push_back({FNextOrder++, std::move(Task)});
    FSubmitted.store(FNextOrder);
  }
  // A watching thread takes the task (it looks again under FMutex before it sleeps); a guest
  // task that must wait for a guest thread is started by that thread when it finishes.
  if (FWatching.load() == 0) FReady.notify_one();
}

bool TWorkerPool::AwaitSubmit(std::uint64_t Seen) {
  if (FWatching.fetch_add(1) >= FMaxWatching) {
    FWatching.fetch_sub(1);
    return false;
  }
  const auto Until = std::chrono::steady_clock::now() + WatchTime;
  bool Submitted = false;
  while (!Submitted && std::chrono::steady_clock::now() < Until) {
    std::this_thread::yield();
    Submitted = FSubmitted.load() != Seen;
  }
  FWatching.fetch_sub(1);
  return Submitted;
}

std::deque<TWorkerPool::TEntry>* TWorkerPool::NextRunnable() {
  const bool Guest = !FGuest.empty() && FGuestsRunning < FGuestWorkers;
  if (FSignedIn.empty()) return Guest ? &FGuest : nullptr;
  return Guest && FGuest.front().Order < FSignedIn.front().Order ? &FGuest : &FSignedIn;
}

void TWorkerPool::Work() {
  std::unique_lock Lock(FMutex);
  for (;;) {
    std::deque<TEntry>* Queue = NextRunnable();
    if (Queue == nullptr && !FStopping) {
      const std::uint64_t Seen = FNextOrder;
      Lock.unlock();
      AwaitSubmit(Seen);
      Lock.lock();
    }
    FReady.wait(Lock, [&] {
      Queue = NextRunnable();
      return Queue != nullptr || (FStopping && FSignedIn.empty() && FGuest.empty());
    });
    if (Queue == nullptr) {
      // The last tasks may have been taken by threads that did not wake this one's peers, which
      // may still wait for a guest thread to come free: the pool is done, let them see it.
      FReady.notify_all();
      return;
    }
    const bool Guest = Queue == &FGuest;
    TTask Task = std::move(Queue->front().Task);
    Queue->pop_front();
    if (Guest) ++FGuestsRunning;
    // One notification wakes one thread; pass it on while more may start.
    if (NextRunnable() != nullptr) FReady.notify_one();
    Lock.unlock();
    Task();
    Task = nullptr;  // what the task held goes before the next one starts
    Lock.lock();
    if (Guest) --FGuestsRunning;
  }
}
