// TSignInThrottle: decides at once whether a sign-in attempt may go on to check its password or
// must be refused for a while. It never makes an attempt wait: a refused attempt is answered
// straight away with the seconds left, so an attacker slows only their own attempts.
//
// Failures count only once they are settled (a wrong password; an attempt under way or one that
// met a database error is none), against three keys:
//   - the (user name, client address) pair: after PairFreeFailures, each further failure blocks
//     the pair for Base, then twice as long, and so on up to Max;
//   - the client address, for guessing across many user names, the same way after
//     AddressFreeFailures (higher, since a whole office may share one address);
//   - the user name across all addresses, only as a high backstop: after UserFreeFailures each
//     further failure blocks the name for UserDelay. It never applies to an address that signed
//     in as that user before, so a guesser elsewhere cannot keep the user out.
// A success clears its pair's failures. Attempts under way are bounded per pair and per address,
// so guessing in parallel cannot outrun the counts. Failures older than ForgetAfter are forgotten,
// and at most MaxKeys keys are kept (the least recently used go first). Thread-safe.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

using TSignInClock = std::chrono::steady_clock;

struct TSignInThrottleOptions {
  std::chrono::milliseconds Base{1000};
  std::chrono::milliseconds Max{30000};
  int PairFreeFailures = 5;
  int AddressFreeFailures = 20;
  int UserFreeFailures = 100;
  std::chrono::milliseconds UserDelay{1000};
  int MaxPendingPerPair = 64;  // as many administrators as a load test signs in at once
  int MaxPendingPerAddress = 256;
  std::chrono::milliseconds ForgetAfter{std::chrono::minutes(15)};
  std::size_t MaxKeys = 100000;
  std::function<TSignInClock::time_point()> Now;  // TSignInClock::now when empty
};

enum class TSignInOutcome { Succeeded, Failed, Unsettled };

class TSignInThrottle {
 public:
  explicit TSignInThrottle(TSignInThrottleOptions Options = {}) : FOptions(std::move(Options)) {}

  // Admits an attempt (answers zero and counts it as under way) or refuses it (answers how long
  // until it may be tried again, at least one second; nothing is counted).
  std::chrono::seconds Admit(const std::string& UserName, const std::string& Address);
  // The outcome of an admitted attempt.
  void Settle(const std::string& UserName, const std::string& Address, TSignInOutcome Outcome);
  std::size_t KeyCount() const;

 private:
  struct TKey {
    std::string Name;
    int Failures = 0;
    int Pending = 0;
    bool SignedInBefore = false;  // of a pair: this address signed in as this user
    TSignInClock::time_point LastFailure{};
  };
  using TKeys = std::list<TKey>;

  TSignInClock::time_point Now() const;
  // The key, made when missing and moved to the recent end.
  TKey& Touch(const std::string& Name, TSignInClock::time_point Now);
  TKey* Find(const std::string& Name);
  // Until when the key's failures block it; in the past when they do not.
  TSignInClock::time_point BlockedUntil(const TKey& Key, int FreeFailures, bool Doubling) const;
  void Forget(TKey& Key, TSignInClock::time_point Now) const;

  const TSignInThrottleOptions FOptions;
  mutable std::mutex FMutex;
  TKeys FKeys;  // least recently used first
  std::unordered_map<std::string, TKeys::iterator> FByName;
};
