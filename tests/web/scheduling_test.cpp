// How the server schedules requests, over loopback with two I/O threads: a session's slow handler
// and the requests queued behind it hold up no other session, costly sign-ins do not hold up a
// signed-in session, a session's full queue is refused for that session only, and the requests
// still queued when a session ends are answered without running.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "http_client.h"
#include "test_pages.h"
#include "web/engine/server.h"

namespace {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

class SchedulingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TIWAppForm::SetAsMainForm(TTestPage::StaticClassInfo()); }

  void Start(std::size_t MaxQueuedRequests = 16) {
    TIWServerOptions options;
    options.Threads = 2;
    options.MaxQueuedRequests = MaxQueuedRequests;
    options.AccessLog = [](const std::string&) {};
    FServer = std::make_unique<TIWServer>(options);
    FServer->Start();
  }
  void TearDown() override { TTestPage::SlowFor = 1000ms; }

  TTestClient Client() { return TTestClient(FServer->Port()); }

  // Waits until a slow handler runs; false after 5 s.
  static bool SlowHandlerRunning() {
    for (auto Until = TClock::now() + 5s; TClock::now() < Until; std::this_thread::sleep_for(1ms))
      if (TTestPage::SlowRunning > 0) return true;
    return false;
  }

  std::unique_ptr<TIWServer> FServer;
};

double Millis(TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

TEST_F(SchedulingTest, ASlowSessionWithRequestsQueuedBehindItDoesNotDelayAnotherSessionsPage) {
  Start();
  TTestClient a = Client();
  a.Get("/");
  std::vector<std::jthread> sessionA;
  sessionA.emplace_back([slow = a.SameSession()]() mutable { slow.Event("btSlow"); });
  ASSERT_TRUE(SlowHandlerRunning());
  std::atomic<int> answered{0};
  for (int i = 0; i < 3; ++i)
    sessionA.emplace_back([&, queued = a.SameSession()]() mutable {
      queued.Event("btCount");
      ++answered;
    });
  std::this_thread::sleep_for(50ms);  // the three are queued behind the slow one by now

  TTestClient b = Client();
  const auto start = TClock::now();
  const TTestReply page = b.Get("/");
  const auto took = TClock::now() - start;
  EXPECT_EQ(page.Status, 200);
  // Held up, the page would wait for the slow handler; the margin leaves room for a busy machine.
  EXPECT_LT(took, TTestPage::SlowFor / 4) << Millis(took) << " ms";
  EXPECT_EQ(answered, 0) << "session A's requests waited for its slow one";
  EXPECT_EQ(TTestPage::SlowRunning, 1);
  sessionA.clear();
  EXPECT_NE(a.Get("/").Body.find("Clicks: 3"), std::string::npos);
}

// The median of Times (reordered).
double Median(std::vector<double>& Times) {
  std::nth_element(Times.begin(), Times.begin() + static_cast<std::ptrdiff_t>(Times.size() / 2), Times.end());
  return Times[Times.size() / 2];
}

// The bound compares two figures of the same run under the same load, so a machine busy with other
// work slows both alike: a click queued behind the sign-ins would take about as long as a sign-in
// request does, one kept clear of them a small part of that.
TEST_F(SchedulingTest, SixteenSignInsDoNotHoldUpASignedInSessionsClicks) {
  Start();
  TTestClient member = Client();
  member.Get("/");
  member.Event("btRenew");  // signs in: its requests now take the signed-in lane
  member.Get("/");
  // The median of 40 clicks, each the POST and the GET that follows it.
  auto clickMillis = [&] {
    std::vector<double> times;
    for (int i = 0; i < 40; ++i) {
      const auto start = TClock::now();
      member.Event("btCount");
      member.Get("/");
      times.push_back(Millis(TClock::now() - start));
    }
    return Median(times);
  };
  const double idle = clickMillis();

  std::atomic<bool> stop{false};
  std::mutex guestMutex;
  std::vector<double> signIns;  // each guest request's time, queueing included
  {
    std::vector<std::jthread> guests;
    for (int i = 0; i < 16; ++i)
      guests.emplace_back([&] {
        TTestClient guest = Client();
        guest.Get("/");
        while (!stop) {
          const auto start = TClock::now();
          guest.Event("btHash");
          const double took = Millis(TClock::now() - start);
          std::lock_guard lock(guestMutex);
          signIns.push_back(took);
        }
      });
    std::this_thread::sleep_for(200ms);  // every guest has a hash under way or queued
    const double loaded = clickMillis();
    stop = true;
    guests.clear();
    ASSERT_FALSE(signIns.empty());
    const double signIn = Median(signIns);
    RecordProperty("IdleClickMs", std::to_string(idle));
    RecordProperty("LoadedClickMs", std::to_string(loaded));
    RecordProperty("SignInMs", std::to_string(signIn));
    // Under the sanitizers every step costs several times as much and timings say little: the
    // figures are recorded there, and the bound holds in the plain build.
    if (!kSanitized) {
      EXPECT_LT(loaded, signIn / 4) << "idle " << idle << " ms, with 16 sign-ins under way " << loaded
                                    << " ms, a sign-in request " << signIn << " ms";
    }
  }
}

TEST_F(SchedulingTest, AFullQueueIsRefusedWith503ForThatSessionOnly) {
  Start(2);
  TTestClient a = Client();
  a.Get("/");
  const int clicksBefore = TTestPage::TotalClicks;
  std::vector<std::jthread> sessionA;
  sessionA.emplace_back([slow = a.SameSession()]() mutable { slow.Event("btSlow"); });
  ASSERT_TRUE(SlowHandlerRunning());
  std::atomic<int> seeOther{0};
  for (int i = 0; i < 2; ++i)
    sessionA.emplace_back([&, queued = a.SameSession()]() mutable {
      if (queued.Event("btCount").Status == 303) ++seeOther;
    });
  std::this_thread::sleep_for(200ms);  // both are queued by now

  TTestClient third = a.SameSession();
  TTestReply refused = third.Event("btCount");
  EXPECT_EQ(refused.Status, 503);
  EXPECT_EQ(refused.Headers["retry-after"], "1");
  TTestClient b = Client();
  EXPECT_EQ(b.Get("/").Status, 200) << "another session is served meanwhile";
  EXPECT_EQ(b.Event("btCount").Status, 303);
  sessionA.clear();
  EXPECT_EQ(seeOther, 2);
  EXPECT_EQ(TTestPage::TotalClicks - clicksBefore, 3) << "the two queued clicks and B's ran, the refused one did not";
  EXPECT_EQ(a.Event("btCount").Status, 303) << "the session goes on once its queue drains";
}

TEST_F(SchedulingTest, RequestsQueuedWhenASessionEndsAreAnsweredWithoutRunning) {
  Start();
  TTestPage::SlowFor = 600ms;
  TTestClient a = Client();
  a.Get("/");
  const int clicksBefore = TTestPage::TotalClicks;
  std::vector<std::jthread> sessionA;
  sessionA.emplace_back([slow = a.SameSession()]() mutable { slow.Event("btSlow"); });
  ASSERT_TRUE(SlowHandlerRunning());
  TTestReply signOut, afterIt;
  sessionA.emplace_back([&, c = a.SameSession()]() mutable { signOut = c.Event("btEnd"); });
  std::this_thread::sleep_for(150ms);  // the sign-out is queued first, the click behind it
  sessionA.emplace_back([&, c = a.SameSession()]() mutable { afterIt = c.Event("btCount"); });
  sessionA.clear();
  EXPECT_EQ(signOut.Status, 303);
  EXPECT_EQ(afterIt.Status, 303);
  ASSERT_EQ(afterIt.SetCookies.size(), 1u);
  EXPECT_NE(afterIt.SetCookies[0].find("Max-Age=0"), std::string::npos) << "the browser drops the ended session's cookie";
  EXPECT_EQ(TTestPage::TotalClicks, clicksBefore) << "the click queued behind the sign-out ran";
  EXPECT_EQ(FServer->SessionCount(), 0u);
}

}  // namespace
