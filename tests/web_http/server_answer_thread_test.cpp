// THttpServer answered from another thread, as the engine answers from its workers: the answering
// thread writes the answer and takes up the connection's next request itself.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "test_client.h"
#include "web/http/http_server.h"

namespace {

using namespace std::chrono_literals;

// One thread that answers the handed-on requests in order; the answer to "/first" waits until the
// test lets it go. Records the thread each handler call ran on.
class TAnsweringThread {
 public:
  THttpHandler Handler() {
    return [this](THttpRequest Request, THttpResponder Responder) {
      const std::lock_guard Lock(FMutex);
      FCalledOn.emplace_back(Request.Path, std::this_thread::get_id());
      FWaiting.emplace_back(std::move(Request), std::move(Responder));
      FChanged.notify_all();
    };
  }
  void Release() {
    const std::lock_guard Lock(FMutex);
    FReleased = true;
    FChanged.notify_all();
  }
  bool AwaitCalls(std::size_t Count) {
    std::unique_lock Lock(FMutex);
    return FChanged.wait_for(Lock, 5s, [&] { return FCalledOn.size() >= Count; });
  }
  std::thread::id CalledOn(std::size_t Call) {
    const std::lock_guard Lock(FMutex);
    return FCalledOn.at(Call).second;
  }
  std::thread::id Id() const { return FThread.get_id(); }

 private:
  void Run(const std::stop_token& Stop) {
    std::unique_lock Lock(FMutex);
    while (!Stop.stop_requested()) {
      FChanged.wait_for(Lock, 10ms, [&] { return !FWaiting.empty() && (FReleased || FWaiting.front().first.Path != "/first"); });
      if (FWaiting.empty() || (!FReleased && FWaiting.front().first.Path == "/first")) continue;
      auto [Request, Responder] = std::move(FWaiting.front());
      FWaiting.pop_front();
      Lock.unlock();
      Responder.Send(THttpResponse{200, "text/plain", Request.Path, {}});
      Lock.lock();
    }
  }

  std::mutex FMutex;
  std::condition_variable FChanged;
  std::vector<std::pair<std::string, std::thread::id>> FCalledOn;
  std::deque<std::pair<THttpRequest, THttpResponder>> FWaiting;
  bool FReleased = false;
  std::jthread FThread{[this](const std::stop_token& Stop) { Run(Stop); }};
};

// The next request is already in the socket (not yet read: the connection reads nothing while a
// request is handed on) when the answer goes out, so the answering thread finds it at once.
TEST(THttpServerAnswers, TheAnsweringThreadTakesUpTheConnectionsNextRequest) {
  TAnsweringThread Answerer;
  THttpServerOptions Options;
  Options.AccessLog = [](const std::string&) {};
  THttpServer Server(Options, Answerer.Handler());
  Server.Start();
  TTestClient Client(Server.Port());
  ASSERT_TRUE(Client.Connected);
  ASSERT_FALSE(Client.Send(GetRequest("/first")));
  ASSERT_TRUE(Answerer.AwaitCalls(1));
  ASSERT_FALSE(Client.Send(GetRequest("/second")));
  std::this_thread::sleep_for(20ms);  // the second request's bytes reach the server's socket
  Answerer.Release();
  const auto First = Client.Read();
  const auto Second = Client.Read();
  ASSERT_FALSE(First.Error || Second.Error);
  EXPECT_EQ(First.Response.body(), "/first");
  EXPECT_EQ(Second.Response.body(), "/second");
  EXPECT_NE(Answerer.CalledOn(0), Answerer.Id()) << "the first request is read on an I/O thread";
  EXPECT_EQ(Answerer.CalledOn(1), Answerer.Id()) << "the next request waited for an I/O thread";
  Server.Stop();
}

}  // namespace
