// What a hostile client can make the server hold: the bytes of a request that are not body (a
// trailer, endless chunk extensions) stay within their limit, and connections within theirs,
// each refused cleanly while the server goes on serving.
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "server_fixture.h"
#include "test_client.h"

namespace {

using namespace std::chrono_literals;

THttpResponse Fine(const THttpRequest& Request) { return {200, "text/plain", Request.Path, {}}; }

std::string ChunkedHeader() { return "POST /up HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"; }

long ResidentKiB() {
  std::ifstream Statm("/proc/self/statm");
  long Pages = 0, Resident = 0;
  Statm >> Pages >> Resident;
  return Resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void ExpectServes(std::uint16_t Port) {
  TTestClient Client(Port);
  const auto Answer = Client.Exchange(GetRequest("/alive"));
  ASSERT_FALSE(Answer.Error) << Answer.Error.message();
  EXPECT_EQ(Answer.Response.body(), "/alive");
}

// Beast raises std::length_error for a field over 64 KiB: under the default limit the trailer is
// refused long before, and under a limit above it the exception is caught. Either way 400.
TEST_F(TServerTest, ALongTrailerIsRefusedAndTheServerLives) {
  for (const std::size_t Limit : {std::size_t{16 * 1024}, std::size_t{256 * 1024}}) {
    SCOPED_TRACE(Limit);
    THttpServerOptions Options;
    Options.MaxHeaderBytes = Limit;
    StartServer(Fine, Options);
    TTestClient Client(Port());
    const auto Answer = Client.Exchange(ChunkedHeader() + "5\r\nhello\r\n0\r\nX-Trailer: " + std::string(70000, 't') +
                                        "\r\n\r\n");
    ASSERT_FALSE(Answer.Error) << Answer.Error.message();
    EXPECT_EQ(Answer.Response.result_int(), 400u);
    EXPECT_TRUE(Client.ClosedWithin(3s));
    ExpectServes(Port());
  }
  EXPECT_EQ(Calls, 2) << "only the probes reach the handler";
}

// Each connection sends a chunk extension that never ends: the server answers 400 once the limit
// is reached and drops the rest, so its memory does not follow what the clients send.
TEST_F(TServerTest, EndlessChunkExtensionsAreCutOffAtTheLimit) {
  StartServer(Fine);
  const long Before = ResidentKiB();
  const std::string Piece(1024 * 1024, 'e');
  for (int Connection = 0; Connection < 4; ++Connection) {
    SCOPED_TRACE(Connection);
    TTestClient Client(Port());
    ASSERT_FALSE(Client.Send(ChunkedHeader() + "1;"));
    // 64 MiB, unless the server closes first; it reads and drops while it lingers.
    for (int MiB = 0; MiB < 64 && !Client.Send(Piece); ++MiB) {
    }
    const auto Answer = Client.Read();
    if (!Answer.Error) {
      EXPECT_EQ(Answer.Response.result_int(), 400u);
    }
  }
  EXPECT_LT(ResidentKiB() - Before, 64 * 1024) << "the server buffered the extensions";
  ExpectServes(Port());
  EXPECT_EQ(Calls, 1);
}

TEST_F(TServerTest, ConnectionsPastTheLimitOfAnAddressAreClosedAtOnce) {
  THttpServerOptions Options;
  Options.MaxConnectionsPerAddress = 3;
  StartServer(Fine, Options);
  std::vector<std::unique_ptr<TTestClient>> Open;
  for (int i = 0; i < 3; ++i) {
    Open.push_back(std::make_unique<TTestClient>(Port()));
    ASSERT_FALSE(Open.back()->Exchange(GetRequest("/")).Error);
  }
  TTestClient Refused(Port());
  EXPECT_TRUE(Refused.ClosedWithin(3s));
  Open.pop_back();  // one goes: there is room again
  std::this_thread::sleep_for(100ms);
  ExpectServes(Port());
}

// At the process's limit the connection that has waited longest for its next request makes way
// for a new one; with every connection in the middle of a request, the new one is refused.
TEST_F(TServerTest, AtTheProcessLimitIdleConnectionsMakeWayAndBusyOnesDoNot) {
  THttpServerOptions Options;
  Options.MaxConnections = 4;
  StartServer(Fine, Options);
  std::vector<std::unique_ptr<TTestClient>> Open;
  for (int i = 0; i < 4; ++i) {
    Open.push_back(std::make_unique<TTestClient>(Port()));
    ASSERT_FALSE(Open.back()->Exchange(GetRequest("/")).Error);
  }
  TTestClient Newcomer(Port());
  const auto Served = Newcomer.Exchange(GetRequest("/new"));
  ASSERT_FALSE(Served.Error) << Served.Error.message();
  EXPECT_EQ(Served.Response.body(), "/new");
  EXPECT_TRUE(Open.front()->ClosedWithin(3s)) << "the longest idle connection stayed";
  Open.erase(Open.begin());
  std::this_thread::sleep_for(100ms);
  // Every open connection now in the middle of a request.
  for (auto& Client : Open) ASSERT_FALSE(Client->Send("GET /slow HTTP/1.1\r\n"));
  ASSERT_FALSE(Newcomer.Send("GET /slow HTTP/1.1\r\n"));
  std::this_thread::sleep_for(100ms);
  TTestClient Refused(Port());
  EXPECT_TRUE(Refused.ClosedWithin(3s));
  for (auto& Client : Open) {
    const auto Answer = Client->Exchange("Host: 127.0.0.1\r\n\r\n");
    ASSERT_FALSE(Answer.Error) << Answer.Error.message();
    EXPECT_EQ(Answer.Response.body(), "/slow");
  }
}

}  // namespace
