// TWorkerPool: the engine's threads that run requests. A thread without work sleeps until a task
// is submitted for it; none spins. Tasks start in the order they were
// submitted, as far as their lane allows: tasks of the guest lane (requests of sessions that have
// not signed in) occupy at most GuestWorkers threads at a time, so the remaining threads are always
// free for signed-in sessions, however many sign-ins (each a costly password hash) are under way.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

enum class TLane { SignedIn, Guest };

class TWorkerPool {
 public:
  using TTask = std::function<void()>;

  // Workers 0 sizes the pool to the machine (MachineWorkers()). GuestWorkers is clamped to
  // [1, Workers]; 0 picks the default: all but a quarter of the threads (at least one kept back).
  explicit TWorkerPool(unsigned Workers = 0, unsigned GuestWorkers = 0);
  // Runs the tasks already submitted (and those they submit), then joins the threads.
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  // Never blocks on other tasks: the task waits in the pool's queue for a thread.
  void Submit(TLane Lane, TTask Task);

  unsigned Workers() const { return static_cast<unsigned>(FThreads.size()); }
  unsigned GuestWorkers() const { return FGuestWorkers; }
  // One thread per processor the process may use, and at least four, so that a few handlers that wait (on a
  // database, a slow disk) do not stop the others on a small machine.
  static unsigned MachineWorkers();

 private:
  struct TEntry {
    std::uint64_t Order;
    TTask Task;
  };
  // A thread's own wake-up: a sleeping thread waits on it alone, so the pool chooses whom to wake.
  // A condition variable, which blocks at once (a std::semaphore spins and yields a while first).
  struct TSleeper {
    void Wake() {
      {
        const std::lock_guard Lock(Mutex);
        Woken = true;
      }
      Changed.notify_one();
    }
    void Sleep() {
      std::unique_lock Lock(Mutex);
      Changed.wait(Lock, [this] { return Woken; });
      Woken = false;
    }
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Woken = false;
  };
  // The queue whose head may start now and came first; null when none may. Under FMutex.
  std::deque<TEntry>* NextRunnable();
  // How many queued tasks may start now. Under FMutex.
  std::size_t RunnableCount() const;
  // Wakes the thread that went to sleep last, if any sleeps: it is the likeliest to still run on
  // a warm processor, and the pool's work then stays on as few threads as its load needs. No
  // thread is woken for a task that a thread coming back from its task will take: that one looks
  // at the queues before it can sleep, and a wake-up costs more than the moment it needs. Called
  // with FMutex held; the wake-up itself is sent after it is released (Lock).
  void WakeOne(std::unique_lock<std::mutex>& Lock);
  void Work(TSleeper& Self);

  unsigned FGuestWorkers = 1;
  std::mutex FMutex;
  std::vector<TSleeper*> FSleeping;  // threads waiting for work, the last to sleep at the back
  std::deque<TEntry> FSignedIn, FGuest;
  std::uint64_t FNextOrder = 0;
  // Threads whose task has returned and that have not yet taken FMutex again: each takes the next
  // task that may start, if there is one, before it sleeps.
  std::atomic<std::size_t> FReturning{0};
  unsigned FGuestsRunning = 0;  // never above FGuestWorkers: checked under FMutex before a guest task starts
  bool FStopping = false;
  std::vector<std::unique_ptr<TSleeper>> FSleepers;  // one per thread
  std::vector<std::thread> FThreads;
};
