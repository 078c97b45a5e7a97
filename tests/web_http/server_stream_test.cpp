// Streamed answers: a body made piece by piece arrives whole and chunked on a connection that
// goes on; the pieces are made only as fast as the client reads them; HEAD makes none; and a
// body that fails midway closes the connection instead of looking complete.
#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include "server_fixture.h"
#include "test_client.h"

namespace {

// Pieces of PieceBytes letters, Pieces of them, counting every call in Calls.
THttpBodyStream Pieces(int Pieces, std::size_t PieceBytes, std::shared_ptr<std::atomic<int>> Calls) {
  return [Pieces, PieceBytes, Calls, next = 0](std::string& Out) mutable {
    ++*Calls;
    Out.assign(PieceBytes, static_cast<char>('a' + next % 26));
    return ++next < Pieces;
  };
}

THttpResponse Streamed(THttpBodyStream Stream) {
  THttpResponse response{200, "text/csv", "", {{"Content-Disposition", "attachment"}}};
  response.Stream = std::move(Stream);
  return response;
}

TEST_F(TServerTest, AStreamedBodyArrivesWholeAndChunkedAndTheConnectionGoesOn) {
  auto calls = std::make_shared<std::atomic<int>>(0);
  StartServer([&](const THttpRequest& Request) {
    if (Request.Path == "/next") return THttpResponse{200, "text/plain", "next", {}};
    return Streamed(Pieces(300, 1000, calls));
  });
  TTestClient client(Port());
  const TTestRead first = client.Exchange(GetRequest("/export"));
  ASSERT_FALSE(first.Error) << first.Error.message();
  EXPECT_TRUE(first.Response.chunked());
  EXPECT_EQ(first.Response.body().size(), 300u * 1000u);
  EXPECT_EQ(first.Response.body().substr(999, 2), "ab");
  EXPECT_EQ(first.Response[boost::beast::http::field::content_disposition], "attachment");
  EXPECT_EQ(first.Response["X-Content-Type-Options"], "nosniff");
  const TTestRead second = client.Exchange(GetRequest("/next"));
  ASSERT_FALSE(second.Error) << second.Error.message();
  EXPECT_EQ(second.Response.body(), "next");

  // HEAD: the headers only, and no piece is made.
  calls->store(0);
  const TTestRead head = client.Exchange("HEAD /export HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", true);
  ASSERT_FALSE(head.Error) << head.Error.message();
  EXPECT_EQ(head.Response.result_int(), 200);
  EXPECT_EQ(*calls, 0);
  EXPECT_EQ(client.Exchange(GetRequest("/next")).Response.body(), "next");

  Server().Stop();  // the log is written on a thread of its own; Stop writes what it holds
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_NE(log[0].find(" GET /export 200 "), std::string::npos) << log[0];
}

TEST_F(TServerTest, AStreamedBodyIsMadeOnlyAsFastAsTheClientReads) {
  auto calls = std::make_shared<std::atomic<int>>(0);
  constexpr std::size_t kPiece = 64 * 1024;
  StartServer([&](const THttpRequest&) { return Streamed(Pieces(1 << 14, kPiece, calls)); });  // 1 GiB
  TTestClient client(Port());
  ASSERT_FALSE(client.Send(GetRequest("/export")));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // What is made and not read fills the sockets' buffers and stops there: a few MiB, not the GiB.
  EXPECT_GT(*calls, 0);
  EXPECT_LT(static_cast<std::size_t>(*calls) * kPiece, 64u * 1024 * 1024) << *calls << " pieces made unread";
}

TEST_F(TServerTest, AStreamedBodyThatFailsMidwayClosesTheConnection) {
  StartServer([](const THttpRequest&) {
    return Streamed([next = 0](std::string& Out) mutable {
      if (++next == 3) throw std::runtime_error("the source went away");
      Out = "row\n";
      return true;
    });
  });
  TTestClient client(Port());
  const TTestRead answer = client.Exchange(GetRequest("/export"));
  // The server closed the connection in the middle of the chunked body.
  EXPECT_EQ(answer.Error, boost::beast::http::error::partial_message) << answer.Error.message();
}

}  // namespace
