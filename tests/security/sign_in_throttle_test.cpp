// The throttle's rules, each case a script of attempts on a clock that only the script moves; and
// the gate's checks taking turns by address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <atomic>
#include <latch>
#include <mutex>

#include "sign_in_gate.h"
#include "sign_in_throttle.h"

namespace {
using namespace std::chrono_literals;

enum class TOp {
  Fail,     // admitted, then a wrong password
  Succeed,  // admitted, then signed in
  Error,    // admitted, then a database error
  Begin,    // admitted and still under way
  End,      // the oldest attempt under way of that user and address signs in
  Refused,  // refused for Seconds
  Wait,     // the clock moves on Ms milliseconds
};

struct TStep {
  TOp Op;
  std::string User = "admin";
  std::string Address = "10.0.0.1";
  long long Amount = 0;  // Seconds of Refused, Ms of Wait
};

TStep Fail(std::string User = "admin", std::string Address = "10.0.0.1") { return {TOp::Fail, User, Address}; }
TStep Refused(long long Seconds, std::string User = "admin", std::string Address = "10.0.0.1") {
  return {TOp::Refused, User, Address, Seconds};
}
TStep Admitted(std::string User = "admin", std::string Address = "10.0.0.1") { return {TOp::Error, User, Address}; }
TStep Wait(long long Ms) { return {TOp::Wait, {}, {}, Ms}; }
std::vector<TStep> Times(std::size_t N, const TStep& Step) { return std::vector<TStep>(N, Step); }
std::vector<TStep> Join(std::initializer_list<std::vector<TStep>> Parts) {
  std::vector<TStep> all;
  for (const auto& part : Parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TSignInThrottleOptions SmallOptions(TSignInClock::time_point* Now) {
  TSignInThrottleOptions o;
  o.Base = 1000ms;
  o.Max = 8000ms;
  o.PairFreeFailures = 3;
  o.AddressFreeFailures = 6;
  o.UserFreeFailures = 10;
  o.UserDelay = 1000ms;
  o.MaxPendingPerPair = 2;
  o.MaxPendingPerAddress = 4;
  o.ForgetAfter = 60s;
  o.Now = [Now] { return *Now; };
  return o;
}

void Play(TSignInThrottle& Throttle, TSignInClock::time_point& Now, const std::vector<TStep>& Steps) {
  for (std::size_t i = 0; i < Steps.size(); ++i) {
    const TStep& s = Steps[i];
    SCOPED_TRACE("step " + std::to_string(i) + " for " + s.User + " from " + s.Address);
    if (s.Op == TOp::Wait) {
      Now += std::chrono::milliseconds(s.Amount);
      continue;
    }
    if (s.Op == TOp::End) {
      Throttle.Settle(s.User, s.Address, TSignInOutcome::Succeeded);
      continue;
    }
    const auto wait = Throttle.Admit(s.User, s.Address);
    if (s.Op == TOp::Refused) {
      EXPECT_EQ(wait.count(), s.Amount);
      continue;
    }
    ASSERT_EQ(wait.count(), 0) << "refused";
    if (s.Op == TOp::Fail) Throttle.Settle(s.User, s.Address, TSignInOutcome::Failed);
    if (s.Op == TOp::Succeed) Throttle.Settle(s.User, s.Address, TSignInOutcome::Succeeded);
    if (s.Op == TOp::Error) Throttle.Settle(s.User, s.Address, TSignInOutcome::Unsettled);
  }
}

TEST(SignInThrottle, Rules) {
  const struct {
    const char* Case;
    std::vector<TStep> Steps;
  } cases[] = {
      {"a pair's free failures, then a refusal that doubles up to the longest and ends in time",
       Join({Times(3, Fail()), {Fail(), Refused(1), Wait(999), Refused(1), Wait(1), Fail(), Refused(2), Wait(2000), Fail(),
                                Refused(4), Wait(4000), Fail(), Refused(8), Wait(8000), Fail(), Refused(8)}})},
      {"a refused attempt counts nothing", Join({Times(4, Fail()), Times(50, Refused(1)), {Wait(1000), Fail(), Refused(2)}})},
      {"the same user from another address is not slowed by a pair's failures",
       Join({Times(4, Fail()), {Refused(1), Admitted("admin", "10.0.0.2")}})},
      {"an address is refused after its free failures across user names, another address is not",
       {Fail("u1"), Fail("u2"), Fail("u3"), Fail("u4"), Fail("u5"), Fail("u6"), Fail("u7"), Refused(1, "u8"),
        Admitted("u8", "10.0.0.2")}},
      {"a success clears its pair's failures", Join({Times(3, Fail()), {{TOp::Succeed}}, Times(3, Fail()), {Admitted()}})},
      {"a database error is no failure", Join({Times(20, {TOp::Error}), {Admitted()}})},
      {"failures are forgotten after a while", Join({Times(4, Fail()), {Wait(60000), Fail(), Admitted()}})},
      {"a user's failures from many addresses are a backstop with a short refusal",
       {Fail("admin", "a1"), Fail("admin", "a2"), Fail("admin", "a3"), Fail("admin", "a4"), Fail("admin", "a5"),
        Fail("admin", "a6"), Fail("admin", "a7"), Fail("admin", "a8"), Fail("admin", "a9"), Fail("admin", "a10"),
        Admitted("admin", "a11"), Fail("admin", "a12"), Refused(1, "admin", "a13"), Wait(1000),
        Admitted("admin", "a13")}},
      {"an address that signed in as the user before is not slowed by the backstop",
       Join({{{TOp::Succeed, "admin", "home"}},
             {Fail("admin", "a1"), Fail("admin", "a2"), Fail("admin", "a3"), Fail("admin", "a4"), Fail("admin", "a5"),
              Fail("admin", "a6"), Fail("admin", "a7"), Fail("admin", "a8"), Fail("admin", "a9"), Fail("admin", "a10"),
              Fail("admin", "a11"), Refused(1, "admin", "a12"), Admitted("admin", "home")}})},
      {"attempts under way are no failures, but a pair has only a few at once",
       {{TOp::Begin}, {TOp::Begin}, Refused(1), {TOp::End}, {TOp::End}, {TOp::Begin}, {TOp::Begin}, {TOp::End}, {TOp::End}}},
      {"an address has only a few attempts under way at once",
       {{TOp::Begin, "u1"}, {TOp::Begin, "u2"}, {TOp::Begin, "u3"}, {TOp::Begin, "u4"}, Refused(1, "u5"),
        Admitted("u5", "10.0.0.2"), {TOp::End, "u1"}, Admitted("u5")}},
      {"past a failure, attempts under way may not outrun the free failures",
       Join({Times(2, Fail()), {{TOp::Begin}, Refused(1), {TOp::End}, Admitted()}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TSignInClock::time_point now{};
    TSignInThrottle throttle(SmallOptions(&now));
    Play(throttle, now, c.Steps);
  }
}

TEST(SignInThrottle, KeepsAtMostMaxKeysAndForgetsTheLeastRecentlyUsed) {
  TSignInClock::time_point now{};
  TSignInThrottleOptions options = SmallOptions(&now);
  options.MaxKeys = 30;
  TSignInThrottle throttle(options);
  Play(throttle, now, Times(4, Fail()));
  std::vector<TStep> others;
  for (int i = 0; i < 1000; ++i) {
    others.push_back(Fail("user" + std::to_string(i), "10.1.0." + std::to_string(i)));
    // The guessed pair stays in use, so it is never the least recently used.
    if (i % 5 == 0) others.push_back(Refused(1));
  }
  Play(throttle, now, others);
  EXPECT_LE(throttle.KeyCount(), 30u);
}
// Ten checks queued from one address hold up one from another address by at most one turn, not
// behind all ten.
TEST(SignInGate, ChecksTakeTurnsByAddress) {
  std::vector<std::string> order;
  std::mutex mutex;
  std::latch started(TSignInGate::HashThreads), release(1), done(11);
  {
    TSignInGate gate;
    auto check = [&](std::string name, bool blocks) {
      return [&, name, blocks] {
        {
          const std::lock_guard lock(mutex);
          order.push_back(name);
        }
        if (blocks) {
          started.count_down();
          release.wait();
        }
        done.count_down();
      };
    };
    for (unsigned i = 0; i < TSignInGate::HashThreads; ++i) gate.Check("10.0.0.2", check("guess", true));
    started.wait();  // every hashing thread is busy
    for (int i = 0; i < 10 - static_cast<int>(TSignInGate::HashThreads); ++i) gate.Check("10.0.0.2", check("guess", false));
    gate.Check("10.0.0.1", check("user", false));
    release.count_down();
    done.wait();
  }
  const auto user = std::find(order.begin(), order.end(), "user") - order.begin();
  EXPECT_LE(user, static_cast<long>(TSignInGate::HashThreads) + 1);
}
}  // namespace
