// TSignInGate: where the demo's sign-ins are throttled and hashed, off the engine's request
// threads. The throttle answers a refused attempt at once; an admitted one checks the password
// (Argon2id) on a few threads of the gate's own, so the memory that hashing takes stays bounded
// and a crowd of guessers never holds up another session's requests. The checks take turns by
// client address: one address's queued attempts delay another's by at most one check each, so a
// guesser's admitted attempts never stand in front of a real user's. One gate per process.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sign_in_throttle.h"

class TSignInGate {
 public:
  static constexpr unsigned HashThreads = 2;

  explicit TSignInGate(TSignInThrottleOptions Options = {});
  // Runs the checks still queued, then stops.
  ~TSignInGate();
  TSignInGate(const TSignInGate&) = delete;
  TSignInGate& operator=(const TSignInGate&) = delete;

  TSignInThrottle& Throttle() { return FThrottle; }
  // Runs Check on a hashing thread, in Address's turn.
  void Check(const std::string& Address, std::function<void()> Check);

 private:
  void Run();

  TSignInThrottle FThrottle;
  std::mutex FMutex;
  std::condition_variable FQueued;
  std::map<std::string, std::deque<std::function<void()>>> FByAddress;
  std::deque<std::string> FTurns;  // addresses with checks queued, each once, next first
  bool FStopping = false;
  std::vector<std::thread> FThreads;  // last: they run until they are joined
};

// The process's gate, made with the options of the first call.
TSignInGate& SignInGate(const TSignInThrottleOptions& Options = {});

// What happened to a sign-in, each in one place: a line on stderr with the user name as typed
// (made printable) and the client address, never the password.
void SignInSucceeded(const std::string& UserName, const std::string& Address);
void SignInFailed(const std::string& UserName, const std::string& Address);
void SignInThrottled(const std::string& UserName, const std::string& Address, std::chrono::seconds Wait);
