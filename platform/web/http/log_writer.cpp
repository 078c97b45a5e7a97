#include "web/http/log_writer.h"

#include <pthread.h>

#include <utility>

namespace {
// How long the thread gathers lines after the first one before it writes them: under load it then
// wakes a few dozen times a second rather than once per request.
constexpr auto GatherTime = std::chrono::milliseconds(20);
}  // namespace

TLogWriter::TLogWriter(TSink Sink, std::size_t MaxWaiting)
    : FSink(std::move(Sink)), FMaxWaiting(MaxWaiting), FThread([this] {
        pthread_setname_np(pthread_self(), "kel-log");
        Run();
      }) {}

TLogWriter::~TLogWriter() {
  {
    const std::lock_guard Lock(FMutex);
    FStopping = true;
  }
  FWaiting.notify_one();
  FThread.join();
}

void TLogWriter::Write(std::string Line) { Queue(std::move(Line)); }

void TLogWriter::Write(TMaker Make) { Queue(std::move(Make)); }

void TLogWriter::Queue(TEntry Entry) {
  bool Wake = false;
  {
    const std::lock_guard Lock(FMutex);
    if (FLines.size() >= FMaxWaiting) {
      ++FDropped;
      return;
    }
    FLines.push_back(std::move(Entry));
    // The first line starts a batch; half the queue ends the gathering early.
    Wake = FLines.size() == 1 || FLines.size() == FMaxWaiting / 2;
  }
  if (Wake) FWaiting.notify_one();
}

void TLogWriter::Flush() {
  std::unique_lock Lock(FMutex);
  ++FFlushing;
  FWaiting.notify_one();
  FWritten.wait(Lock, [this] { return FLines.empty() && !FBusy; });
  --FFlushing;
}

// A sink that fails loses its line, not the log; so does a maker that fails.
void TLogWriter::Hand(const std::string& Line) {
  try {
    FSink(Line);
  } catch (...) {
  }
}

void TLogWriter::Hand(const TEntry& Entry) {
  if (const auto* Line = std::get_if<std::string>(&Entry)) return Hand(*Line);
  std::string Made;
  try {
    Made = std::get<TMaker>(Entry)();
  } catch (...) {
    return;
  }
  Hand(Made);
}

void TLogWriter::Run() {
  std::unique_lock Lock(FMutex);
  for (;;) {
    FWaiting.wait(Lock, [this] { return FStopping || !FLines.empty(); });
    if (FLines.empty()) return;  // stopping, and everything is written
    FWaiting.wait_for(Lock, GatherTime,
                      [this] { return FStopping || FFlushing > 0 || FLines.size() >= FMaxWaiting / 2; });
    std::deque<TEntry> Batch = std::exchange(FLines, {});
    FBusy = true;
    const std::size_t Dropped = std::exchange(FDropped, 0);
    Lock.unlock();
    for (const TEntry& Entry : Batch) Hand(Entry);
    if (Dropped > 0) Hand("log: " + std::to_string(Dropped) + " lines dropped, the log's output was too slow");
    Lock.lock();
    FBusy = false;
    FWritten.notify_all();
  }
}
