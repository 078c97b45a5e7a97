#include "sign_in_throttle.h"

#include <algorithm>

namespace {
std::string PairKey(const std::string& UserName, const std::string& Address) {
  // An address never holds a NUL, so the pair's two parts cannot run into each other.
  return "p:" + Address + '\0' + UserName;
}
std::string AddressKey(const std::string& Address) { return "a:" + Address; }
std::string UserKey(const std::string& UserName) { return "u:" + UserName; }
}  // namespace

TSignInClock::time_point TSignInThrottle::Now() const { return FOptions.Now ? FOptions.Now() : TSignInClock::now(); }

TSignInThrottle::TKey& TSignInThrottle::Touch(const std::string& Name, TSignInClock::time_point Now) {
  if (const auto found = FByName.find(Name); found != FByName.end()) {
    FKeys.splice(FKeys.end(), FKeys, found->second);
    Forget(*found->second, Now);
    return *found->second;
  }
  // An attempt holds three keys at once: those are never the least recently used.
  if (FByName.size() >= std::max<std::size_t>(FOptions.MaxKeys, 3)) {
    FByName.erase(FKeys.front().Name);
    FKeys.pop_front();
  }
  FKeys.push_back(TKey{Name});
  FByName.emplace(Name, std::prev(FKeys.end()));
  return FKeys.back();
}

void TSignInThrottle::Forget(TKey& Key, TSignInClock::time_point Now) const {
  if (Key.Failures > 0 && Now - Key.LastFailure >= FOptions.ForgetAfter) Key.Failures = 0;
}

TSignInClock::time_point TSignInThrottle::BlockedUntil(const TKey& Key, int FreeFailures, bool Doubling) const {
  if (Key.Failures <= FreeFailures) return {};
  if (!Doubling) return Key.LastFailure + FOptions.UserDelay;
  const int doublings = std::min(Key.Failures - FreeFailures - 1, 30);
  return Key.LastFailure + std::min<std::chrono::milliseconds>(FOptions.Max, FOptions.Base * (1LL << doublings));
}

std::chrono::seconds TSignInThrottle::Admit(const std::string& UserName, const std::string& Address) {
  const auto now = Now();
  const std::lock_guard lock(FMutex);
  TKey& pair = Touch(PairKey(UserName, Address), now);
  TKey& address = Touch(AddressKey(Address), now);
  TKey& user = Touch(UserKey(UserName), now);
  auto until = std::max(BlockedUntil(pair, FOptions.PairFreeFailures, true),
                        BlockedUntil(address, FOptions.AddressFreeFailures, true));
  if (!pair.SignedInBefore) until = std::max(until, BlockedUntil(user, FOptions.UserFreeFailures, false));
  // Attempts under way are no failures, but on a key that has failed already they may not take it
  // past its free failures (past them, one at a time); nor may any pair or address have more than
  // a few under way at once.
  const auto crowded = [](const TKey& key, int free, int maxPending) {
    return key.Pending >= maxPending || (key.Failures > 0 && key.Pending >= std::max(1, free - key.Failures));
  };
  if (until <= now && (crowded(pair, FOptions.PairFreeFailures, FOptions.MaxPendingPerPair) ||
                       crowded(address, FOptions.AddressFreeFailures, FOptions.MaxPendingPerAddress)))
    until = now + std::chrono::seconds(1);
  if (until > now) return std::max(std::chrono::seconds(1), std::chrono::ceil<std::chrono::seconds>(until - now));
  ++pair.Pending;
  ++address.Pending;
  return std::chrono::seconds(0);
}

void TSignInThrottle::Settle(const std::string& UserName, const std::string& Address, TSignInOutcome Outcome) {
  const auto now = Now();
  const std::lock_guard lock(FMutex);
  TKey& pair = Touch(PairKey(UserName, Address), now);
  TKey& address = Touch(AddressKey(Address), now);
  TKey& user = Touch(UserKey(UserName), now);
  for (TKey* key : {&pair, &address}) key->Pending = std::max(0, key->Pending - 1);
  if (Outcome == TSignInOutcome::Succeeded) {
    pair.Failures = 0;
    pair.SignedInBefore = true;
  } else if (Outcome == TSignInOutcome::Failed) {
    for (TKey* key : {&pair, &address, &user}) {
      ++key->Failures;
      key->LastFailure = now;
    }
  }
}

std::size_t TSignInThrottle::KeyCount() const {
  const std::lock_guard lock(FMutex);
  return FByName.size();
}
