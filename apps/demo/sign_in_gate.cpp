#include "sign_in_gate.h"

#include <iostream>
#include <mutex>

TSignInGate::TSignInGate(TSignInThrottleOptions Options)
    : FThrottle(std::move(Options)), FHashing(HashThreads, HashThreads) {}

void TSignInGate::Check(std::function<void()> Check) { FHashing.Submit(TLane::SignedIn, std::move(Check)); }

TSignInGate& SignInGate(const TSignInThrottleOptions& Options) {
  static TSignInGate gate(Options);
  return gate;
}

namespace {
void LogSignIn(const std::string& What, const std::string& UserName, const std::string& Address) {
  std::string name;
  for (const char c : UserName) {
    const auto u = static_cast<unsigned char>(c);
    name += (u < 0x20 || u == 0x7f || c == '"' || c == '\\') ? '?' : c;
  }
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  std::cerr << What << ": user \"" << name << "\" from " << Address << std::endl;
}
}  // namespace

void SignInSucceeded(const std::string& UserName, const std::string& Address) {
  LogSignIn("signed in", UserName, Address);
}

void SignInFailed(const std::string& UserName, const std::string& Address) {
  LogSignIn("sign-in failed", UserName, Address);
}

void SignInThrottled(const std::string& UserName, const std::string& Address, std::chrono::seconds Wait) {
  LogSignIn("sign-in throttled for " + std::to_string(Wait.count()) + " s", UserName, Address);
}
