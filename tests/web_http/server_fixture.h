// A real THttpServer on a free loopback port, with its access log kept for the test and a count
// of handler calls.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "web/http/http_server.h"

class TServerTest : public ::testing::Test {
 protected:
  void StartServer(THttpHandler Handler, THttpServerOptions Options = {}) {
    Options.AccessLog = [this](const std::string& Line) {
      const std::lock_guard Lock(FLogMutex);
      FLog.push_back(Line);
    };
    FServer = std::make_unique<THttpServer>(std::move(Options), [this, Handler](const THttpRequest& Request) {
      ++Calls;
      return Handler(Request);
    });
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
