#include "web/engine/event_log.h"

#include <iostream>
#include <mutex>

namespace {
std::mutex gLock;
std::function<void(const std::string&)> gSink;
}  // namespace

void SetEventLog(std::function<void(const std::string&)> Sink) {
  const std::lock_guard lock(gLock);
  gSink = std::move(Sink);
}

void LogEvent(const std::string& Line) {
  std::string clean;
  for (char c : Line) clean += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  const std::lock_guard lock(gLock);
  if (gSink) gSink(clean);
  else std::cerr << clean << std::endl;
}
