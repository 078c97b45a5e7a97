#include "sign_in_gate.h"

#include <iostream>

TSignInGate::TSignInGate(TSignInThrottleOptions Options)
    : FThrottle(std::move(Options)), FHashing(HashThreads, HashThreads) {}

void TSignInGate::Check(std::function<void()> Check) { FHashing.Submit(TLane::SignedIn, std::move(Check)); }

TSignInGate& SignInGate(const TSignInThrottleOptions& Options) {
  static TSignInGate gate(Options);
  return gate;
}

namespace {
// One write per line, so that the line never interleaves with the server's own on stderr.
void LogSignIn(const std::string& What, const std::string& UserName, const std::string& Address) {
  std::string line = What + ": user \"";
  for (const char c : UserName) {
    const auto u = static_cast<unsigned char>(c);
    line += (u < 0x20 || u == 0x7f || c == '"' || c == '\\') ? '?' : c;
  }
  line += "\" from " + Address + "\n";
  std::cerr.write(line.data(), static_cast<std::streamsize>(line.size()));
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
