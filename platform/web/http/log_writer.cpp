#include "web/http/log_writer.h"

#include <utility>

TLogWriter::TLogWriter(TSink Sink, std::size_t MaxWaiting)
    : FSink(std::move(Sink)), FMaxWaiting(MaxWaiting), FThread([this] { Run(); }) {}

TLogWriter::~TLogWriter() {
  {
    const std::lock_guard Lock(FMutex);
    FStopping = true;
  }
  FWaiting.notify_one();
  FThread.join();
}

void TLogWriter::Write(std::string Line) {
  {
    const std::lock_guard Lock(FMutex);
    if (FLines.size() >= FMaxWaiting) {
      ++FDropped;
      return;
    }
    FLines.push_back(std::move(Line));
  }
  FWaiting.notify_one();
}

void TLogWriter::Flush() {
  std::unique_lock Lock(FMutex);
  FWritten.wait(Lock, [this] { return FLines.empty() && !FBusy; });
}

// A sink that fails loses its line, not the log.
void TLogWriter::Hand(const std::string& Line) {
  try {
    FSink(Line);
  } catch (...) {
  }
}

void TLogWriter::Run() {
  std::unique_lock Lock(FMutex);
  for (;;) {
    FWaiting.wait(Lock, [this] { return FStopping || !FLines.empty(); });
    if (FLines.empty()) return;  // stopping, and everything is written
    std::deque<std::string> Batch = std::exchange(FLines, {});
    FBusy = true;
    const std::size_t Dropped = std::exchange(FDropped, 0);
    Lock.unlock();
    for (const std::string& Line : Batch) Hand(Line);
    if (Dropped > 0) Hand("log: " + std::to_string(Dropped) + " lines dropped, the log's output was too slow");
    Lock.lock();
    FBusy = false;
    FWritten.notify_all();
  }
}
