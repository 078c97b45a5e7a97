// THttpServer answered from another thread, as the engine answers from its workers: the answer is
// posted to the connection, whose strand writes it and reads the next request on an I/O thread;
// nothing nests, however the answers alternate between the worker and the I/O thread.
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
// test lets it go. Requests for "/inline" are answered at once by the thread that read them.
// Records the thread each handler call ran on.
class TAnsweringThread {
 public:
  THttpHandler Handler() {
    return [this](THttpRequest Request, THttpResponder Responder) {
      if (Request.Path == "/inline") return Responder.Send(THttpResponse{404, "text/plain", "inline", {}});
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

// The next request is already in the socket when the answer goes out; it is read by an I/O
// thread all the same, never by the thread that answered.
TEST(THttpServerAnswers, TheConnectionsNextRequestIsReadOnAnIoThreadNotOnTheAnsweringOne) {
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
  EXPECT_NE(Answerer.CalledOn(0), Answerer.Id());
  EXPECT_NE(Answerer.CalledOn(1), Answerer.Id()) << "the answering thread read the connection";
  Server.Stop();
}

// A worker's answer, then a request answered at once by the thread that read it, on one
// connection whose client reads each answer as it comes: the answering code once nested one
// such pair in the other until the stack overflowed (about 2,600 pairs).
TEST(THttpServerAnswers, AlternatingWorkerAndInlineAnswersNeverNest) {
  TAnsweringThread Answerer;
  Answerer.Release();
  THttpServerOptions Options;
  Options.AccessLog = [](const std::string&) {};
  THttpServer Server(Options, Answerer.Handler());
  Server.Start();
  TTestClient Client(Server.Port());
  ASSERT_TRUE(Client.Connected);
  for (int i = 0; i < 10000; ++i) {
    const auto Worker = Client.Exchange(GetRequest("/worker"));
    const auto Inline = Client.Exchange(GetRequest("/inline"));
    ASSERT_FALSE(Worker.Error || Inline.Error) << "pair " << i;
    ASSERT_EQ(Inline.Response.result_int(), 404u);
  }
  EXPECT_LE(THttpServer::AnswerNestingPeak(), 2u);
  Server.Stop();
}

}  // namespace
