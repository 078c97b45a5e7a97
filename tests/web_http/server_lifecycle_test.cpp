// THttpServer over time: timeouts, handlers running side by side, stopping, and where it listens.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <vector>
#include <sstream>
#include <thread>

#include "server_fixture.h"
#include "test_client.h"

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

THttpResponse Ok(const THttpRequest&) { return {200, "text/plain", "ok", {}}; }

THttpServerOptions Timeouts(std::chrono::milliseconds Read, std::chrono::milliseconds Idle) {
  THttpServerOptions Options;
  Options.ReadTimeout = Read;
  Options.IdleTimeout = Idle;
  return Options;
}

TEST_F(TServerTest, ReadTimeoutClosesASilentConnection) {
  StartServer(Ok, Timeouts(200ms, 60s));
  TTestClient Client(Port());
  ASSERT_TRUE(Client.Connected);
  const auto Start = TClock::now();
  EXPECT_TRUE(Client.ClosedWithin(3s));
  EXPECT_GE(TClock::now() - Start, 150ms);
}

// The deadline covers the whole request: a peer that sends a byte now and then does not renew it.
TEST_F(TServerTest, ReadTimeoutClosesARequestTrickledByteByByte) {
  StartServer(Ok, Timeouts(300ms, 60s));
  TTestClient Client(Port());
  const std::string Request = GetRequest("/", "X-Filler: " + std::string(200, 'f') + "\r\n");
  const auto Start = TClock::now();
  bool Closed = false;
  for (std::size_t i = 0; i < Request.size() && !Closed; ++i)
    Closed = Client.Send(Request.substr(i, 1)) || Client.ClosedWithin(50ms);
  EXPECT_TRUE(Closed);
  EXPECT_LT(TClock::now() - Start, 2s);
  EXPECT_EQ(Calls, 0);
}

// Between keep-alive requests the idle timeout applies, not the (shorter) read timeout.
TEST_F(TServerTest, IdleTimeoutGovernsTheWaitBetweenRequests) {
  StartServer(Ok, Timeouts(150ms, 1000ms));
  TTestClient Client(Port());
  ASSERT_FALSE(Client.Exchange(GetRequest("/")).Error);
  EXPECT_FALSE(Client.ClosedWithin(400ms));
  const auto Second = Client.Exchange(GetRequest("/"));
  ASSERT_FALSE(Second.Error) << Second.Error.message();
  const auto Start = TClock::now();
  EXPECT_TRUE(Client.ClosedWithin(3s));
  EXPECT_GE(TClock::now() - Start, 700ms);
}

// Each handler waits until the other has arrived; run one after the other, both would time out.
TEST_F(TServerTest, HandlersOfDifferentConnectionsRunAtTheSameTime) {
  std::mutex Mutex;
  std::condition_variable Arrived;
  int Inside = 0;
  StartServer([&](const THttpRequest&) {
    std::unique_lock Lock(Mutex);
    ++Inside;
    Arrived.notify_all();
    const bool Met = Arrived.wait_for(Lock, 5s, [&] { return Inside >= 2; });
    return THttpResponse{200, "text/plain", Met ? "met" : "alone", {}};
  });
  std::string Bodies[2];
  {
    std::jthread Clients[2];
    for (int i = 0; i < 2; ++i)
      Clients[i] = std::jthread([&, i] { Bodies[i] = TTestClient(Port()).Exchange(GetRequest("/")).Response.body(); });
  }
  EXPECT_EQ(Bodies[0], "met");
  EXPECT_EQ(Bodies[1], "met");
}

// The read and idle deadlines are the socket's, not the handler's: a request with the handler
// longer than both is answered.
TEST(THttpServerTimeouts, AHandlerSlowerThanTheReadAndIdleTimeoutsIsAnswered) {
  std::mutex Mutex;
  std::vector<std::jthread> Answering;  // outlives the server, whose Stop waits for the answers
  THttpServerOptions Options = Timeouts(100ms, 100ms);
  Options.AccessLog = [](const std::string&) {};
  THttpServer Server(Options, [&](THttpRequest, THttpResponder Responder) {
    const std::lock_guard Lock(Mutex);
    Answering.emplace_back([Responder] {
      std::this_thread::sleep_for(400ms);
      Responder.Send({200, "text/plain", "late", {}});
    });
  });
  Server.Start();
  TTestClient Client(Server.Port());
  const auto Answer = Client.Exchange(GetRequest("/"));
  ASSERT_FALSE(Answer.Error) << Answer.Error.message();
  EXPECT_EQ(Answer.Response.body(), "late");
}

constexpr std::size_t LargeBodyBytes = 8 * 1024 * 1024;
THttpResponse Large(const THttpRequest&) { return {200, "text/plain", std::string(LargeBodyBytes, 'x'), {}}; }

// A client that asks for an answer and does not read it: its receive window is kept small (set
// before connect), so the server's write of a large answer waits. Returns the socket.
int StalledReader(std::uint16_t Port) {
  const int Fd = socket(AF_INET, SOCK_STREAM, 0);
  const int Small = 4096;
  setsockopt(Fd, SOL_SOCKET, SO_RCVBUF, &Small, sizeof Small);
  const timeval Patience{5, 0};
  setsockopt(Fd, SOL_SOCKET, SO_RCVTIMEO, &Patience, sizeof Patience);
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_port = htons(Port);
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(connect(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0);
  const std::string Request = GetRequest("/");
  EXPECT_EQ(send(Fd, Request.data(), Request.size(), 0), static_cast<ssize_t>(Request.size()));
  return Fd;
}

// A client that stops reading an answer is cut off once the write timeout has passed; without the
// timeout its connection would wait for it for as long as it liked, and then get the whole answer.
TEST_F(TServerTest, WriteTimeoutClosesAConnectionWhoseClientStopsReading) {
  THttpServerOptions Options;
  Options.WriteTimeout = 200ms;
  StartServer(Large, Options);
  const int Fd = StalledReader(Port());
  std::this_thread::sleep_for(1s);
  std::size_t Received = 0;
  char Chunk[65536];
  for (ssize_t Got; (Got = recv(Fd, Chunk, sizeof Chunk, 0)) > 0;) Received += static_cast<std::size_t>(Got);
  const int Error = errno;
  close(Fd);
  EXPECT_NE(Error, EAGAIN) << "the connection was still open";
  EXPECT_LT(Received, LargeBodyBytes);
}

// Stop gives an answer still being written the linger time (a second), not the write timeout.
TEST_F(TServerTest, StopCutsOffAnAnswerThatIsNotReadAfterTheLingerTime) {
  THttpServerOptions Options;
  Options.WriteTimeout = 60s;
  StartServer(Large, Options);
  const int Fd = StalledReader(Port());
  std::this_thread::sleep_for(200ms);  // the answer is being written
  const auto Start = TClock::now();
  Server().Stop();
  EXPECT_LT(TClock::now() - Start, 20s);
  close(Fd);
}

TEST_F(TServerTest, StopClosesKeepAliveConnectionsAtOnce) {
  StartServer(Ok, Timeouts(10s, 10s));
  TTestClient Idle(Port());
  ASSERT_FALSE(Idle.Exchange(GetRequest("/")).Error);
  TTestClient Silent(Port());
  ASSERT_TRUE(Silent.Connected);
  const auto Start = TClock::now();
  Server().Stop();
  EXPECT_LT(TClock::now() - Start, 2s);
  EXPECT_TRUE(Idle.ClosedWithin(1s));
  EXPECT_TRUE(Silent.ClosedWithin(1s));
  EXPECT_FALSE(TTestClient(Port()).Connected);
}

// The local address of the listening socket on that port, from the kernel's table ("0100007F"
// is 127.0.0.1), or "" when there is no IPv4 listener on it.
std::string ListeningAddress(std::uint16_t Port) {
  std::ifstream Table("/proc/net/tcp");
  std::string Line;
  std::getline(Table, Line);  // column names
  while (std::getline(Table, Line)) {
    std::istringstream Fields(Line);
    std::string Slot, Local, Remote, State;
    Fields >> Slot >> Local >> Remote >> State;
    const auto Colon = Local.find(':');
    if (State == "0A" && std::stoul(Local.substr(Colon + 1), nullptr, 16) == Port) return Local.substr(0, Colon);
  }
  return "";
}

TEST(THttpServer, ListensOnLoopbackOnlyByDefault) {
  THttpServer Server({}, AnswerAtOnce(Ok));
  Server.Start();
  ASSERT_NE(Server.Port(), 0);
  EXPECT_EQ(ListeningAddress(Server.Port()), "0100007F");
}

}  // namespace
