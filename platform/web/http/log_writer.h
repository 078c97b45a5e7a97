// TLogWriter: hands the server's log lines to their sink (stderr, a file, a test's list) on a
// thread of its own, so that no answer waits for the sink. The thread sleeps until a line comes,
// gathers lines a few milliseconds, and writes them all. A line may also come as what makes it,
// which that thread runs, so that the caller pays for copying the parts and not for the wording.
// Lines wait in a bounded queue: while the sink is so far behind that the queue is full, further
// lines are dropped and counted, and a line saying how many were lost follows once there is room.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

class TLogWriter {
 public:
  using TSink = std::function<void(const std::string& Line)>;
  // Makes one line; run once, on the writer's thread.
  using TMaker = std::function<std::string()>;

  explicit TLogWriter(TSink Sink, std::size_t MaxWaiting = 10000);
  // Hands every line that waits to the sink, then ends the thread.
  ~TLogWriter();
  TLogWriter(const TLogWriter&) = delete;
  TLogWriter& operator=(const TLogWriter&) = delete;

  // From any thread; never blocks on the sink.
  void Write(std::string Line);
  void Write(TMaker Make);
  // Returns once every line written before it has been handed to the sink.
  void Flush();

 private:
  using TEntry = std::variant<std::string, TMaker>;
  void Run();
  void Queue(TEntry Entry);
  void Hand(const std::string& Line);
  void Hand(const TEntry& Entry);

  const TSink FSink;
  const std::size_t FMaxWaiting;
  std::mutex FMutex;
  std::condition_variable FWaiting;  // a line came, or the writer stops
  std::condition_variable FWritten;  // a batch was handed to the sink
  std::deque<TEntry> FLines;
  std::size_t FDropped = 0;
  bool FBusy = false;  // the thread hands a batch to the sink
  int FFlushing = 0;   // callers of Flush() waiting
  bool FStopping = false;
  std::thread FThread;  // last: it starts once the rest is there
};
