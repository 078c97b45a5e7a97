// Requests whose length or header a proxy in front could read differently (request smuggling:
// transfer codings, Host, folded lines): each is answered 400 and the connection closes, and no
// part of it reaches the handler.
#include "server_fixture.h"
#include "test_client.h"

namespace {

THttpResponse Fine(const THttpRequest& Request) { return {200, "text/plain", Request.Path + "|" + Request.Body, {}}; }

// What a proxy that frames by the other header would forward as a second request.
constexpr const char* Smuggled = "GET /smuggled HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

std::string PostWith(const std::string& Headers, const std::string& Body) {
  return "POST /first HTTP/1.1\r\nHost: 127.0.0.1\r\n" + Headers + "\r\n" + Body;
}

TEST_F(TServerTest, AmbiguouslyFramedRequestsGet400AndCloseWithoutReachingTheHandler) {
  StartServer(Fine);
  const std::string Chunk = "5\r\nhello\r\n0\r\n\r\n";
  const struct {
    const char* Name;
    std::string Request;
  } Cases[] = {
      {"last coding not chunked", PostWith("Transfer-Encoding: gzip\r\n", Smuggled)},
      {"chunked, then another coding", PostWith("Transfer-Encoding: chunked, gzip\r\n", Chunk + Smuggled)},
      {"chunked in a first field, another coding in a second",
       PostWith("Transfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n", Chunk + Smuggled)},
      {"another coding, then Content-Length",
       PostWith("Transfer-Encoding: gzip\r\nContent-Length: 44\r\n", Smuggled)},
      {"chunked, then Content-Length", PostWith("Transfer-Encoding: chunked\r\nContent-Length: 15\r\n", Chunk + Smuggled)},
      {"Content-Length, then chunked", PostWith("Content-Length: 15\r\nTransfer-Encoding: chunked\r\n", Chunk + Smuggled)},
      {"another coding before chunked", PostWith("Transfer-Encoding: gzip, chunked\r\n", Chunk + Smuggled)},
      {"no Host", "GET /first HTTP/1.1\r\n\r\n" + std::string(Smuggled)},
      {"two Host fields", "GET /first HTTP/1.1\r\nHost: a.example\r\nHost: b.example\r\n\r\n" + std::string(Smuggled)},
      {"a folded header line", PostWith("X-Note: one\r\n two\r\nContent-Length: 0\r\n", Smuggled)},
      {"a folded line after the request line", "GET /first HTTP/1.1\r\n Host: 127.0.0.1\r\n\r\n" + std::string(Smuggled)},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTestClient Client(Port());
    const auto Answer = Client.Exchange(Case.Request);
    ASSERT_FALSE(Answer.Error) << Answer.Error.message();
    EXPECT_EQ(Answer.Response.result_int(), 400u);
    EXPECT_FALSE(Answer.Response.keep_alive());
    EXPECT_TRUE(Client.ClosedWithin(std::chrono::seconds(3)));
  }
  EXPECT_EQ(Calls, 0) << "a part of an ambiguously framed request reached the handler";
}

TEST_F(TServerTest, PlainChunkedBodiesAndHttp10WithoutHostAreStillRead) {
  StartServer(Fine);
  const struct {
    const char* Name;
    std::string Request;
    const char* Body;
  } Cases[] = {
      {"chunked", PostWith("Transfer-Encoding: chunked\r\n", "5\r\nhello\r\n0\r\n\r\n"), "/first|hello"},
      {"chunked in capitals, with a trailer", PostWith("Transfer-Encoding: CHUNKED\r\n", "2;x=y\r\nhi\r\n0\r\nT: v\r\n\r\n"),
       "/first|hi"},
      {"HTTP/1.0 without Host", "GET /old HTTP/1.0\r\n\r\n", "/old|"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTestClient Client(Port());
    const auto Answer = Client.Exchange(Case.Request);
    ASSERT_FALSE(Answer.Error) << Answer.Error.message();
    EXPECT_EQ(Answer.Response.result_int(), 200u);
    EXPECT_EQ(Answer.Response.body(), Case.Body);
  }
}

}  // namespace
