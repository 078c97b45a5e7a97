// A real THttpServer on a free loopback port, with its access log kept for the test and a count
// of handler calls. The tests' handlers answer at once, on the I/O thread that called them.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "web/http/http_server.h"

using TAnswer = std::function<THttpResponse(const THttpRequest&)>;

// A handler that answers on the I/O thread that called it.
inline THttpHandler AnswerAtOnce(TAnswer Answer) {
  return [Answer = std::move(Answer)](THttpRequest Request, THttpResponder Responder) { Responder.Send(Answer(Request)); };
}

class TServerTest : public ::testing::Test {
 protected:
  void StartServer(TAnswer Handler, THttpServerOptions Options = {}) {
    Options.AccessLog = [this](const std::string& Line) {
      const std::lock_guard Lock(FLogMutex);
      FLog.push_back(Line);
    };
    FServer = std::make_unique<THttpServer>(std::move(Options), AnswerAtOnce([this, Handler](const THttpRequest& Request) {
      ++Calls;
      return Handler(Request);
    }));
    FServer->Start();
  }

  std::uint16_t Port() const { return FServer->Port(); }
  THttpServer& Server() { return *FServer; }
  std::vector<std::string> Log() const {
    const std::lock_guard Lock(FLogMutex);
    return FLog;
  }

  std::atomic<int> Calls{0};

 private:
  mutable std::mutex FLogMutex;
  std::vector<std::string> FLog;
  std::unique_ptr<THttpServer> FServer;  // last: it stops, and stops logging, before the log goes
};
