// TSignInGate: where the demo's sign-ins are throttled and hashed, off the engine's request
// threads. The throttle answers a refused attempt at once; an admitted one checks the password
// (Argon2id) on a small pool of its own, so the memory that hashing takes stays bounded and a
// crowd of guessers never holds up another session's requests. One gate per process.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "sign_in_throttle.h"
#include "web/engine/worker_pool.h"

class TSignInGate {
 public:
  static constexpr unsigned HashThreads = 2;

  explicit TSignInGate(TSignInThrottleOptions Options = {});

  TSignInThrottle& Throttle() { return FThrottle; }
  // Runs Check on a hashing thread.
  void Check(std::function<void()> Check);

 private:
  TSignInThrottle FThrottle;
  TWorkerPool FHashing;
};

// The process's gate, made with the options of the first call.
TSignInGate& SignInGate(const TSignInThrottleOptions& Options = {});

// What happened to a sign-in, each in one place: a line on stderr with the user name as typed
// (made printable) and the client address, never the password.
void SignInSucceeded(const std::string& UserName, const std::string& Address);
void SignInFailed(const std::string& UserName, const std::string& Address);
void SignInThrottled(const std::string& UserName, const std::string& Address, std::chrono::seconds Wait);
