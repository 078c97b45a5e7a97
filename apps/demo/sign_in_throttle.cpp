#include "sign_in_throttle.h"

#include <algorithm>

TSignInThrottle::TClock::time_point TSignInThrottle::Schedule(TKey& Key, int FreeAttempts, TClock::time_point Now) const {
  const int counted = Key.Failures + Key.Pending;
  ++Key.Pending;
  if (counted < FreeAttempts) return Now;
  const int doublings = std::min(counted - FreeAttempts, 30);
  const auto wait = std::min<std::chrono::milliseconds>(FOptions.Max, FOptions.Base * (1LL << doublings));
  Key.AnswerAt = std::max(Now, Key.AnswerAt) + wait;
  return Key.AnswerAt;
}

TSignInThrottle::TClock::time_point TSignInThrottle::Reserve(const std::string& UserName, const std::string& Address) {
  const auto now = TClock::now();
  const std::lock_guard lock(FMutex);
  if (FKeys.size() >= FOptions.MaxKeys) Forget(now);
  const auto user = Schedule(FKeys["u:" + UserName], FOptions.FreeAttempts, now);
  const auto address = Schedule(FKeys["a:" + Address], FOptions.FreeAddressAttempts, now);
  return std::max(user, address);
}

void TSignInThrottle::Resolve(const std::string& UserName, const std::string& Address, bool Succeeded) {
  const std::lock_guard lock(FMutex);
  for (TKey* key : {&FKeys["u:" + UserName], &FKeys["a:" + Address]}) {
    key->Pending = std::max(0, key->Pending - 1);
    if (!Succeeded) ++key->Failures;
  }
  if (Succeeded) FKeys["u:" + UserName].Failures = 0;
}

// Keys idle for the longest wait and more carry nothing an attacker could use; the rest stay.
void TSignInThrottle::Forget(TClock::time_point Now) {
  std::erase_if(FKeys, [&](const auto& entry) {
    return entry.second.Pending == 0 && entry.second.AnswerAt + FOptions.Max * 2 < Now;
  });
}
