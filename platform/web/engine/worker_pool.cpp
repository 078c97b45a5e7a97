#include "web/engine/worker_pool.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <utility>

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
  FSleepers.reserve(Workers);
  for (unsigned i = 0; i < Workers; ++i) FSleepers.push_back(std::make_unique<TSleeper>());
  FThreads.reserve(Workers);
  for (unsigned i = 0; i < Workers; ++i) FThreads.emplace_back([this, Self = FSleepers[i].get()] {
      pthread_setname_np(pthread_self(), "kel-worker");
      Work(*Self);
    });
}

TWorkerPool::~TWorkerPool() {
  std::vector<TSleeper*> Sleeping;
  {
    const std::lock_guard Lock(FMutex);
    FStopping = true;
    Sleeping = std::exchange(FSleeping, {});
  }
  for (TSleeper* Sleeper : Sleeping) Sleeper->Wake();
  for (auto& Thread : FThreads) Thread.join();
}

void TWorkerPool::Submit(TLane Lane, TTask Task) {
  std::unique_lock Lock(FMutex);
  (Lane == TLane::Guest ? FGuest : FSignedIn).push_back({FNextOrder++, std::move(Task)});
  // A guest task that must wait for a guest thread is started by that thread when it finishes.
  WakeOne(Lock);
}

void TWorkerPool::WakeOne(std::unique_lock<std::mutex>& Lock) {
  if (FSleeping.empty() || RunnableCount() <= FReturning.load()) return;
  TSleeper* Sleeper = FSleeping.back();
  FSleeping.pop_back();
  Lock.unlock();
  Sleeper->Wake();
}

std::size_t TWorkerPool::RunnableCount() const {
  const std::size_t Guests = FGuestsRunning < FGuestWorkers ? FGuestWorkers - FGuestsRunning : 0;
  return FSignedIn.size() + std::min(FGuest.size(), Guests);
}

std::deque<TWorkerPool::TEntry>* TWorkerPool::NextRunnable() {
  const bool Guest = !FGuest.empty() && FGuestsRunning < FGuestWorkers;
  if (FSignedIn.empty()) return Guest ? &FGuest : nullptr;
  return Guest && FGuest.front().Order < FSignedIn.front().Order ? &FGuest : &FSignedIn;
}

void TWorkerPool::Work(TSleeper& Self) {
  std::unique_lock Lock(FMutex);
  for (;;) {
    std::deque<TEntry>* Queue = NextRunnable();
    if (Queue == nullptr) {
      if (FStopping && FSignedIn.empty() && FGuest.empty()) {
        // The last tasks may have been taken by threads that did not wake this one's peers, which
        // may still sleep waiting for a guest thread to come free: the pool is done, let them see it.
        std::vector<TSleeper*> Sleeping = std::exchange(FSleeping, {});
        Lock.unlock();
        for (TSleeper* Sleeper : Sleeping) Sleeper->Wake();
        return;
      }
      FSleeping.push_back(&Self);
      Lock.unlock();
      Self.Sleep();
      Lock.lock();
      continue;
    }
    const bool Guest = Queue == &FGuest;
    TTask Task = std::move(Queue->front().Task);
    Queue->pop_front();
    if (Guest) ++FGuestsRunning;
    // One wake-up starts one thread; pass it on while more may start.
    WakeOne(Lock);
    if (Lock.owns_lock()) Lock.unlock();
    Task();
    Task = nullptr;  // what the task held goes before the next one starts
    ++FReturning;
    Lock.lock();
    --FReturning;
    if (Guest) --FGuestsRunning;
  }
}
