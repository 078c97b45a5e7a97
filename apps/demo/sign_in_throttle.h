// TSignInThrottle: how long a sign-in attempt waits before it is answered. After FreeAttempts
// failures for one user name, or FreeAddressAttempts for one client address, every further
// attempt waits Base, then twice as long, and so on up to Max. Attempts of one key are answered
// one after another: one that arrives while another waits is scheduled after it, so guessing in
// parallel is no faster than in turn. The wait is the same whether the user exists or not, and a
// successful sign-in clears its user name's failures. Thread-safe.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

struct TSignInThrottleOptions {
  std::chrono::milliseconds Base{1000};
  std::chrono::milliseconds Max{30000};
  int FreeAttempts = 3;          // per user name
  int FreeAddressAttempts = 10;  // per client address, which several people may share
  std::size_t MaxKeys = 100000;  // past it, keys with nothing pending and idle longest are forgotten
};

class TSignInThrottle {
 public:
  using TClock = std::chrono::steady_clock;

  explicit TSignInThrottle(TSignInThrottleOptions Options = {}) : FOptions(Options) {}

  // Takes a place for an attempt and answers when it may be answered (now, when not throttled).
  TClock::time_point Reserve(const std::string& UserName, const std::string& Address);
  // The attempt's outcome, once it is known.
  void Resolve(const std::string& UserName, const std::string& Address, bool Succeeded);

 private:
  struct TKey {
    int Failures = 0;
    int Pending = 0;  // reserved and not yet resolved; counted as failures meanwhile
    TClock::time_point AnswerAt{};  // of the latest attempt scheduled
  };
  TClock::time_point Schedule(TKey& Key, int FreeAttempts, TClock::time_point Now) const;
  void Forget(TClock::time_point Now);

  const TSignInThrottleOptions FOptions;
  std::mutex FMutex;
  std::unordered_map<std::string, TKey> FKeys;  // "u:" + user name, "a:" + address
};
