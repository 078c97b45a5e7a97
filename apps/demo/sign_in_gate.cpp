#include "sign_in_gate.h"

#include <iostream>

TSignInGate::TSignInGate(TSignInThrottleOptions Options) : FThrottle(std::move(Options)) {
  for (unsigned i = 0; i < HashThreads; ++i) FThreads.emplace_back([this] { Run(); });
}

TSignInGate::~TSignInGate() {
  {
    const std::lock_guard lock(FMutex);
    FStopping = true;
  }
  FQueued.notify_all();
  for (std::thread& thread : FThreads) thread.join();
}

void TSignInGate::Check(const std::string& Address, std::function<void()> Check) {
  {
    const std::lock_guard lock(FMutex);
    auto& queue = FByAddress[Address];
    if (queue.empty()) FTurns.push_back(Address);
    queue.push_back(std::move(Check));
  }
  FQueued.notify_one();
}

void TSignInGate::Run() {
  std::unique_lock lock(FMutex);
  for (;;) {
    FQueued.wait(lock, [this] { return FStopping || !FTurns.empty(); });
    if (FTurns.empty()) return;
    const std::string address = std::move(FTurns.front());
    FTurns.pop_front();
    const auto queue = FByAddress.find(address);
    std::function<void()> check = std::move(queue->second.front());
    queue->second.pop_front();
    if (queue->second.empty()) FByAddress.erase(queue);
    else FTurns.push_back(address);
    lock.unlock();
    check();
    lock.lock();
  }
}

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
