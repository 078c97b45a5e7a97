#include "web/engine/event_log.h"

#include <iostream>
#include <mutex>

#include "web/http/log_text.h"

namespace {
std::mutex gLock;
std::function<void(const std::string&)> gSink;
}  // namespace

void SetEventLog(std::function<void(const std::string&)> Sink) {
  const std::lock_guard lock(gLock);
  gSink = std::move(Sink);
}

void LogEvent(const std::string& Line) {
  const std::string clean = LogText(Line);
  const std::lock_guard lock(gLock);
  if (gSink) gSink(clean);
  else std::cerr << clean << std::endl;
}
