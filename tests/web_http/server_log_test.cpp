// The server's log: lines keep readable UTF-8 and cannot be split or forged by what a client
// sends, and a sink that stalls holds up no answer.
#include <future>

#include "server_fixture.h"
#include "test_client.h"
#include "web/http/log_text.h"

namespace {

using namespace std::chrono_literals;

TEST(LogText, KeepsUtf8AndEscapesControlsLineSeparatorsAndBrokenBytes) {
  const struct {
    std::string In;
    bool Field;
    std::string Out;
  } Cases[] = {
      {"José Ωmega 日本 \xf0\x9f\x94\x91", false, "José Ωmega 日本 \xf0\x9f\x94\x91"},
      {"a b", true, "a\\x20b"},
      {"line\nforged\r\t\x7f", false, "line\\x0aforged\\x0d\\x09\\x7f"},
      {"next\xc2\x85line", false, "next\\u0085line"},              // C1 NEL
      {"\xc2\x9b" "31m", false, "\\u009b31m"},                        // C1 CSI
      {"para\xe2\x80\xa8graph\xe2\x80\xa9", false, "para\\u2028graph\\u2029"},
      {"bad\xff\xc3", false, "bad\\xff\\xc3"},                        // not UTF-8, cut short
      {"\xc0\xaf\xed\xa0\x80", false, "\\xc0\\xaf\\xed\\xa0\\x80"},  // overlong, surrogate
      {"\\x0a", false, "\\\\x0a"},                                    // an escape typed in stays text
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.In);
    EXPECT_EQ(LogText(Case.In, Case.Field), Case.Out);
  }
}

TEST_F(TServerTest, AccessLogKeepsTheUsersNameAndEscapesItsLineBreaks) {
  StartServer([](const THttpRequest&) {
    THttpResponse Answer{200, "text/plain", "ok", {}};
    Answer.LogUser = "José\xe2\x80\xa8" "forged";
    return Answer;
  });
  TTestClient Client(Port());
  ASSERT_FALSE(Client.Exchange(GetRequest("/")).Error);
  Server().Stop();
  const auto Lines = Log();
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_TRUE(Lines[0].ends_with(" José\\u2028forged")) << Lines[0];
}

TEST(THttpServerLog, ASinkThatStallsHoldsUpNoAnswer) {
  std::promise<void> Go;
  std::shared_future<void> Released = Go.get_future().share();
  std::atomic<int> Written{0};
  THttpServerOptions Options;
  Options.AccessLog = [&](const std::string&) {
    Released.wait();
    ++Written;
  };
  THttpServer Server(Options, [](THttpRequest, THttpResponder Responder) {
    Responder.Send(THttpResponse{200, "text/plain", "ok", {}});
  });
  Server.Start();
  TTestClient Client(Server.Port());
  for (int i = 0; i < 5; ++i) {
    const auto Answer = Client.Exchange(GetRequest("/"));
    ASSERT_FALSE(Answer.Error) << "answer " << i << " waited for the log: " << Answer.Error.message();
  }
  EXPECT_EQ(Written, 0);
  Go.set_value();
  Server.Stop();
  EXPECT_EQ(Written, 5);
}

}  // namespace
