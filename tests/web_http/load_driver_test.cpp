// RunLoad against a real server: scripts see their own previous responses, and runs stop by
// count, by script, by time and on failure.
#include <gtest/gtest.h>

#include <stdexcept>

#include "load_driver.h"
#include "server_fixture.h"

namespace {

using namespace std::chrono_literals;

// Counts per cookie: answers "<X-Client>:<n>" and sets n to one more than the cookie said.
THttpResponse Counter(const THttpRequest& Request) {
  const std::string Cookie = Request.Cookie("n");
  const int N = (Cookie.empty() ? 0 : std::stoi(Cookie)) + 1;
  return {200, "text/plain", Request.Header("X-Client") + ":" + std::to_string(N), {{"Set-Cookie", "n=" + std::to_string(N)}}};
}

THttpServerOptions Quiet() {
  THttpServerOptions Options;
  Options.AccessLog = [](const std::string&) {};
  return Options;
}

class TLoadDriverTest : public ::testing::Test {
 protected:
  TLoadDriverTest() : FServer(Quiet(), AnswerAtOnce(Counter)) { FServer.Start(); }
  TLoadOptions Options(std::size_t Clients) {
    TLoadOptions Result;
    Result.Port = FServer.Port();
    Result.Clients = Clients;
    return Result;
  }
  THttpServer FServer;
};

// A script that sends back the cookie it was given, as a browser would.
TLoadRequest CountingRequest(std::size_t Client, const TLoadResponse& Previous) {
  TLoadRequest Request;
  Request.Headers = {{"X-Client", std::to_string(Client)}};
  if (!Previous.SetCookies.empty()) {
    const std::string& Cookie = Previous.SetCookies.front();
    Request.Headers.emplace_back("Cookie", Cookie.substr(0, Cookie.find(';')));
  }
  return Request;
}

TEST_F(TLoadDriverTest, EachClientRunsItsScriptOnItsOwnResponses) {
  auto Load = Options(8);
  Load.MaxRoundTrips = 25;
  Load.Duration = 60s;
  std::vector<std::string> LastSeen(8);
  const auto Report = RunLoad(Load, [&](std::size_t Client, const TLoadResponse& Previous) {
    if (Previous.Status != 0) LastSeen[Client] = Previous.Body;
    return std::optional(CountingRequest(Client, Previous));
  });
  EXPECT_EQ(Report.RoundTrips, 8u * 25u);
  EXPECT_EQ(Report.Failures, 0u);
  for (std::size_t i = 0; i < LastSeen.size(); ++i) EXPECT_EQ(LastSeen[i], std::to_string(i) + ":24");
  EXPECT_GT(Report.RoundTripsPerSecond, 0);
  EXPECT_GT(Report.P50Milliseconds, 0);
  EXPECT_LE(Report.P50Milliseconds, Report.P99Milliseconds);
}

TEST_F(TLoadDriverTest, StopsWhenTheDurationEnds) {
  auto Load = Options(2);
  Load.MaxRoundTrips = 100'000'000;
  Load.Duration = 300ms;
  const auto Report = RunLoad(Load, [](std::size_t Client, const TLoadResponse& Previous) {
    return std::optional(CountingRequest(Client, Previous));
  });
  EXPECT_GT(Report.RoundTrips, 0u);
  EXPECT_LT(Report.Seconds, 3.0);
}

TEST_F(TLoadDriverTest, ReconnectsWhenAResponseEndsTheConnection) {
  std::vector<int> Sent(2, 0);
  const auto Report = RunLoad(Options(2), [&](std::size_t Client, const TLoadResponse&) -> std::optional<TLoadRequest> {
    if (Sent[Client]++ == 10) return std::nullopt;
    TLoadRequest Request;
    Request.Headers = {{"Connection", "close"}};
    return Request;
  });
  EXPECT_EQ(Report.RoundTrips, 20u);
  EXPECT_EQ(Report.Failures, 0u);
}

TEST_F(TLoadDriverTest, ClientsStopOnAConnectionFailure) {
  auto Load = Options(4);
  FServer.Stop();
  const auto Report = RunLoad(Load, [](std::size_t Client, const TLoadResponse& Previous) {
    return std::optional(CountingRequest(Client, Previous));
  });
  EXPECT_EQ(Report.RoundTrips, 0u);
  EXPECT_EQ(Report.Failures, 4u);
}

TEST(RunLoad, RefusesRunsWithoutBounds) {
  const auto Script = [](std::size_t, const TLoadResponse&) { return std::optional(TLoadRequest{}); };
  TLoadOptions NoClients, TooManyClients, NoTime, NoRoundTrips;
  NoClients.Clients = 0;
  TooManyClients.Clients = 10'000;
  NoTime.Duration = 0ms;
  NoRoundTrips.MaxRoundTrips = 0;
  for (const auto& Options : {NoClients, TooManyClients, NoTime, NoRoundTrips})
    EXPECT_THROW(RunLoad(Options, Script), std::invalid_argument);
}

}  // namespace
