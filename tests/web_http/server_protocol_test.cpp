// What THttpServer answers on the wire: keep-alive, limits, rejected requests, handler faults,
// HEAD, default headers and the access log.
#include <cstdio>
#include <regex>
#include <stdexcept>

#include "server_fixture.h"
#include "test_client.h"

namespace {

// Answers "METHOD|PATH|QUERY|BODY|X-Test header|remote address".
THttpResponse Echo(const THttpRequest& Request) {
  return {200, "text/plain",
          Request.Method + "|" + Request.Path + "|" + Request.Query + "|" + Request.Body + "|" +
              Request.Header("x-test") + "|" + Request.RemoteAddress,
          {}};
}

TEST_F(TServerTest, KeepsTheConnectionAndAnswersPipelinedRequestsInOrder) {
  StartServer(Echo);
  TTestClient Client(Port());
  ASSERT_TRUE(Client.Connected);

  auto First = Client.Exchange(GetRequest("/a/b?x=1&y=2", "X-TEST: one\r\n"));
  ASSERT_FALSE(First.Error) << First.Error.message();
  EXPECT_EQ(First.Response.body(), "GET|/a/b|x=1&y=2||one|127.0.0.1");
  EXPECT_TRUE(First.Response.keep_alive());

  // Two requests in one write: the second waits in the read buffer while the first is answered.
  ASSERT_FALSE(Client.Send(PostRequest("/form", "a=1") + GetRequest("/last")));
  auto Second = Client.Read();
  auto Third = Client.Read();
  ASSERT_FALSE(Second.Error) << Second.Error.message();
  ASSERT_FALSE(Third.Error) << Third.Error.message();
  EXPECT_EQ(Second.Response.body(), "POST|/form||a=1||127.0.0.1");
  EXPECT_EQ(Third.Response.body(), "GET|/last||||127.0.0.1");
  EXPECT_EQ(Calls, 3);
}

std::string WithBody(std::size_t Size) { return PostRequest("/upload", std::string(Size, 'b')); }

std::string Chunked(std::size_t Chunks, std::size_t ChunkSize) {
  std::string Request = "POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n";
  char Size[32];
  std::snprintf(Size, sizeof Size, "%zx\r\n", ChunkSize);
  for (std::size_t i = 0; i < Chunks; ++i) Request += Size + std::string(ChunkSize, 'c') + "\r\n";
  return Request + "0\r\n\r\n";
}

std::string WithHeaderOf(std::size_t Size) { return GetRequest("/", "X-Filler: " + std::string(Size, 'h') + "\r\n"); }

TEST_F(TServerTest, EnforcesBodyAndHeaderLimitsBeforeTheHandlerRuns) {
  StartServer(Echo);
  constexpr std::size_t MiB = 1024 * 1024;
  const struct {
    const char* Name;
    std::string Request;
    unsigned Status;
  } Cases[] = {
      {"body of exactly 1 MiB", WithBody(MiB), 200},
      {"body one byte over 1 MiB", WithBody(MiB + 1), 413},
      {"chunked body over 1 MiB", Chunked(17, 64 * 1024), 413},
      {"12 KiB of headers", WithHeaderOf(12 * 1024), 200},
      {"20 KiB of headers", WithHeaderOf(20 * 1024), 431},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const int CallsBefore = Calls;
    TTestClient Client(Port());
    const auto Answer = Client.Exchange(Case.Request);
    ASSERT_FALSE(Answer.Error) << Answer.Error.message();
    EXPECT_EQ(Answer.Response.result_int(), Case.Status);
    if (Case.Status == 200) {
      EXPECT_EQ(Calls, CallsBefore + 1);
    } else {
      EXPECT_EQ(Calls, CallsBefore) << "the handler ran for a rejected request";
      EXPECT_FALSE(Answer.Response.keep_alive());
      EXPECT_TRUE(Client.ClosedWithin(std::chrono::seconds(3)));
    }
  }
}

TEST_F(TServerTest, RejectsMethodsAndTargetsItDoesNotServe) {
  StartServer(Echo);
  const struct {
    std::string RequestLine;
    unsigned Status;
  } Cases[] = {
      {"GET / HTTP/1.1", 200},
      {"GET relative HTTP/1.1", 400},
      {"GET http://example.com/ HTTP/1.1", 400},
      {"GET /a%00b HTTP/1.1", 400},
      {std::string("GET /a\0b HTTP/1.1", 17), 400},
      {"GET /a\x7f HTTP/1.1", 400},
      {"PUT / HTTP/1.1", 405},
      {"DELETE / HTTP/1.1", 405},
      {"OPTIONS * HTTP/1.1", 405},
      {"get / HTTP/1.1", 405},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.RequestLine);
    TTestClient Client(Port());
    const auto Answer = Client.Exchange(Case.RequestLine + "\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_FALSE(Answer.Error) << Answer.Error.message();
    EXPECT_EQ(Answer.Response.result_int(), Case.Status);
    if (Case.Status == 405) {
      EXPECT_EQ(Answer.Response[boost::beast::http::field::allow], "GET, HEAD, POST");
    }
  }
  EXPECT_EQ(Calls, 1);
}

TEST_F(TServerTest, HandlerFaultsGiveAGeneric500AndTheConnectionGoesOn) {
  StartServer([](const THttpRequest& Request) -> THttpResponse {
    const std::string& Path = Request.Path;
    if (Path == "/std") throw std::runtime_error("SELECT Hash FROM Users in /var/lib/kelsec/security.db");
    if (Path == "/int") throw 42;
    if (Path == "/split") return {303, "", "", {{"Location", "/\r\nSet-Cookie: sid=forged"}}};
    if (Path == "/name") return {200, "", "", {{"Bad Name", "x"}}};
    if (Path == "/length") return {200, "", "abc", {{"Content-Length", "0"}}};
    if (Path == "/type") return {200, "text/html\r\nX-Injected: 1", "", {}};
    if (Path == "/status") return {42, "", "", {}};
    if (Path == "/empty") return {204, "", "not empty", {}};
    return {200, "text/plain", "fine", {}};
  });
  TTestClient Client(Port());
  for (const char* Path : {"/std", "/int", "/split", "/name", "/length", "/type", "/status", "/empty"}) {
    SCOPED_TRACE(Path);
    const auto Fault = Client.Exchange(GetRequest(Path));
    ASSERT_FALSE(Fault.Error) << Fault.Error.message();
    EXPECT_EQ(Fault.Response.result_int(), 500u);
    EXPECT_EQ(Fault.Response.body(), "Internal Server Error\n");
    EXPECT_EQ(Fault.Response.find(boost::beast::http::field::set_cookie), Fault.Response.end());
    EXPECT_EQ(Fault.Response.find("X-Injected"), Fault.Response.end());
    const auto Next = Client.Exchange(GetRequest("/ok"));
    ASSERT_FALSE(Next.Error) << Next.Error.message();
    EXPECT_EQ(Next.Response.body(), "fine");
  }
}

TEST_F(TServerTest, HeadGetsTheLengthOfGetAndNoBody) {
  StartServer([](const THttpRequest& Request) { return THttpResponse{200, "text/plain", Request.Method + " body", {}}; });
  TTestClient Client(Port());
  const auto Head = Client.Exchange("HEAD / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", true);
  ASSERT_FALSE(Head.Error) << Head.Error.message();
  EXPECT_EQ(Head.Response[boost::beast::http::field::content_length], "9");
  // Had the HEAD answer carried a body, this read would parse it as the next response.
  const auto Get = Client.Exchange(GetRequest("/"));
  ASSERT_FALSE(Get.Error) << Get.Error.message();
  EXPECT_EQ(Get.Response.body(), "GET body");
}

TEST_F(TServerTest, ProtectiveHeadersAreOnEveryResponseUnlessTheHandlerSetsThem) {
  StartServer([](const THttpRequest& Request) {
    if (Request.Path == "/image.gif") return THttpResponse{200, "image/gif", "GIF89a", {{"Cache-Control", "max-age=86400"}}};
    return THttpResponse{200, "text/html", "<p>page</p>", {}};
  });
  TTestClient Client(Port());
  const auto Page = Client.Exchange(GetRequest("/"));
  const auto Image = Client.Exchange(GetRequest("/image.gif"));
  const auto Rejected = Client.Exchange("PUT / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  for (const auto* Answer : {&Page, &Image, &Rejected}) {
    ASSERT_FALSE(Answer->Error) << Answer->Error.message();
    EXPECT_EQ(Answer->Response["X-Content-Type-Options"], "nosniff");
    EXPECT_EQ(Answer->Response["X-Frame-Options"], "DENY");
  }
  EXPECT_EQ(Page.Response[boost::beast::http::field::cache_control], "no-store");
  EXPECT_EQ(Rejected.Response[boost::beast::http::field::cache_control], "no-store");
  EXPECT_EQ(Image.Response[boost::beast::http::field::cache_control], "max-age=86400");
}

TEST_F(TServerTest, AccessLogNamesTheRequestAndNoSecret) {
  StartServer([](const THttpRequest& Request) {
    if (Request.Path == "/fail") throw std::runtime_error("secret-in-exception");
    return THttpResponse{200, "text/plain", "ok", {{"Set-Cookie", "sid=secret-set-cookie"}}};
  });
  TTestClient Client(Port());
  ASSERT_FALSE(Client.Exchange(GetRequest("/page?token=secret-query", "Cookie: sid=secret-cookie\r\n")).Error);
  ASSERT_FALSE(Client.Exchange(PostRequest("/login", "password=secret-body",
                                           "Authorization: Basic secret-authorization\r\n")).Error);
  ASSERT_FALSE(Client.Exchange(GetRequest("/fail")).Error);
  TTestClient Oversized(Port());
  ASSERT_FALSE(Oversized.Exchange(PostRequest("/upload?t=secret-query", std::string(1024 * 1024 + 1, 'x'))).Error);

  Server().Stop();  // the log is written on a thread of its own; Stop writes what it holds
  const auto Lines = Log();
  ASSERT_EQ(Lines.size(), 5u);
  // Time in UTC, client, request, status, bytes, milliseconds, no signed-in user.
  const auto Access = [](const std::string& Request) {
    return R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z 127\.0\.0\.1 )" + Request + R"( \d+\.\d\dms -)";
  };
  // The handler's fault is named before its 500.
  const std::string Expected[] = {Access("GET /page 200 2"), Access("POST /login 200 2"),
                                  "handler error: GET /fail raised a std::exception", Access("GET /fail 500 [0-9]+"),
                                  Access("POST /upload 413 [0-9]+")};
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    SCOPED_TRACE(Lines[i]);
    EXPECT_TRUE(std::regex_match(Lines[i], std::regex(Expected[i])));
    EXPECT_EQ(Lines[i].find("secret"), std::string::npos);
  }
}

}  // namespace
