#include "sign_in_gate.h"

#include <iostream>

TDelayedTasks::TDelayedTasks() : FThread([this] { Run(); }) {}

TDelayedTasks::~TDelayedTasks() {
  Stop();
  FThread.join();
}

void TDelayedTasks::At(std::chrono::steady_clock::time_point When, std::function<void()> Task) {
  {
    const std::lock_guard lock(FMutex);
    if (!FStopping) {
      FTasks.emplace(When, std::move(Task));
      FChanged.notify_one();
      return;
    }
  }
  Task();
}

void TDelayedTasks::Stop() {
  const std::lock_guard lock(FMutex);
  FStopping = true;
  FChanged.notify_one();
}

void TDelayedTasks::Run() {
  std::unique_lock lock(FMutex);
  for (;;) {
    if (FTasks.empty()) {
      if (FStopping) return;
      FChanged.wait(lock);
      continue;
    }
    const auto first = FTasks.begin();
    if (!FStopping && first->first > std::chrono::steady_clock::now()) {
      FChanged.wait_until(lock, first->first);
      continue;
    }
    auto task = std::move(first->second);
    FTasks.erase(first);
    lock.unlock();
    task();
    lock.lock();
  }
}

TSignInGate::TSignInGate(TSignInThrottleOptions Options) : FThrottle(Options), FHashing(HashThreads, HashThreads) {}

void TSignInGate::CheckAt(std::chrono::steady_clock::time_point When, std::function<void()> Check) {
  FTimer.At(When, [this, Check = std::move(Check)]() mutable { FHashing.Submit(TLane::SignedIn, std::move(Check)); });
}

TSignInGate& SignInGate(const TSignInThrottleOptions& Options) {
  static TSignInGate gate(Options);
  return gate;
}

void LogSignIn(const char* What, const std::string& UserName, const std::string& Address) {
  std::string name;
  for (const char c : UserName) {
    const auto u = static_cast<unsigned char>(c);
    name += (u < 0x20 || u == 0x7f || c == '"' || c == '\\') ? '?' : c;
  }
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  std::cerr << What << ": user \"" << name << "\" from " << Address << std::endl;
}
