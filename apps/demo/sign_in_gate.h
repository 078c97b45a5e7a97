// TSignInGate: where the demo's sign-ins wait and hash, off the engine's request threads. An
// attempt waits out its throttling delay on a timer thread, then checks the password (Argon2id)
// on a small pool of its own, so the memory that hashing takes stays bounded and a crowd of
// guessers never holds up another session's requests. One gate per process.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "sign_in_throttle.h"
#include "web/engine/worker_pool.h"

// Runs tasks at their time on one thread; Stop runs the ones still waiting at once.
class TDelayedTasks {
 public:
  TDelayedTasks();
  ~TDelayedTasks();
  TDelayedTasks(const TDelayedTasks&) = delete;
  TDelayedTasks& operator=(const TDelayedTasks&) = delete;

  void At(std::chrono::steady_clock::time_point When, std::function<void()> Task);
  void Stop();

 private:
  void Run();
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> FTasks;
  bool FStopping = false;
  std::thread FThread;
};

class TSignInGate {
 public:
  static constexpr unsigned HashThreads = 2;

  explicit TSignInGate(TSignInThrottleOptions Options = {});

  TSignInThrottle& Throttle() { return FThrottle; }
  // Runs Check on a hashing thread once When has come.
  void CheckAt(std::chrono::steady_clock::time_point When, std::function<void()> Check);
  // Before the server stops: waiting attempts go on at once, so none holds the stop up.
  void Stop() { FTimer.Stop(); }

 private:
  TSignInThrottle FThrottle;
  TWorkerPool FHashing;
  TDelayedTasks FTimer;  // last: its thread hands tasks to FHashing until it is joined
};

// The process's gate, made with the options of the first call.
TSignInGate& SignInGate(const TSignInThrottleOptions& Options = {});

// One line on stderr for a failed or throttled sign-in: the user name as typed (made printable),
// the client address, never the password.
void LogSignIn(const char* What, const std::string& UserName, const std::string& Address);
