// TSessionStore: ids, expiry on an injected clock, the cap, renewal, where sessions are destroyed,
// and concurrent use.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "web/engine/session_store.h"

namespace {

using namespace std::chrono_literals;

// A store on a clock that moves only when the test says so.
class TSessionStoreTest : public ::testing::Test {
 protected:
  // Guests and signed-in sessions alike, with no quota per address nor cap per user, unless the
  // test says otherwise.
  TSessionStoreOptions Options(std::size_t MaxSessions = 100) {
    return {20min, MaxSessions, [this] { return FNow; }, 20min, MaxSessions, SIZE_MAX, SIZE_MAX, {}};
  }
  void Advance(TSessionClock::duration By) { FNow += By; }

 private:
  TSessionClock::time_point FNow{};
};

TWorkerPool& Pool() {
  static TWorkerPool Workers(1);
  return Workers;
}

auto PlainSession() { return std::make_unique<TWebSession>(Pool(), 4); }

TEST_F(TSessionStoreTest, IdsAre128RandomBitsInHexAndFindTheirSession) {
  TSessionStore Store(Options(2000), PlainSession);
  std::set<std::string> Ids;
  for (int i = 0; i < 1000; ++i) {
    const auto Session = Store.Create();
    ASSERT_TRUE(Session);
    ASSERT_EQ(Session->Id().size(), 32u);
    ASSERT_EQ(Session->Id().find_first_not_of("0123456789abcdef"), std::string::npos) << Session->Id();
    Ids.insert(Session->Id());
    EXPECT_EQ(Store.Find(Session->Id()), Session);
  }
  EXPECT_EQ(Ids.size(), 1000u);
  EXPECT_EQ(Store.Find("0123456789abcdef0123456789abcdef"), nullptr);
  EXPECT_EQ(Store.Find(""), nullptr);
}

TEST_F(TSessionStoreTest, SessionExpiresAfterTheIdleTimeoutAndUseKeepsItAlive) {
  TSessionStore Store(Options(), PlainSession);
  std::weak_ptr<TWebSession> Watch;
  std::string Id;
  {
    const auto Session = Store.Create();
    Watch = Session;
    Id = Session->Id();
  }
  Advance(19min);
  EXPECT_TRUE(Store.Find(Id));
  Advance(19min);  // 38 minutes after creation, 19 after the last use
  EXPECT_TRUE(Store.Find(Id));
  Advance(20min);
  EXPECT_EQ(Store.Find(Id), nullptr);
  EXPECT_EQ(Store.Count(), 0u);
  EXPECT_TRUE(Watch.expired());
}

TEST_F(TSessionStoreTest, SweepDropsOnlyTheExpired) {
  TSessionStore Store(Options(), PlainSession);
  const std::string Old = Store.Create()->Id();
  Advance(15min);
  const std::string Recent = Store.Create()->Id();
  Advance(10min);
  Store.SweepExpired();
  EXPECT_EQ(Store.Count(), 1u);
  EXPECT_TRUE(Store.Find(Recent));
  EXPECT_EQ(Store.Find(Old), nullptr);
}

TEST_F(TSessionStoreTest, AtTheGuestCapANewGuestEvictsTheLeastRecentlyUsedOne) {
  bool Fail = false;
  TSessionStore Store(Options(2), [&]() -> std::unique_ptr<TWebSession> {
    if (Fail) throw std::runtime_error("factory failed");
    return PlainSession();
  });
  const std::string First = Store.Create()->Id(), Second = Store.Create()->Id();
  Advance(1min);
  Store.Find(First);
  ASSERT_TRUE(Store.Create());
  EXPECT_EQ(Store.Find(Second), nullptr) << "the least recently used guest makes way";
  EXPECT_TRUE(Store.Find(First));

  Fail = true;
  EXPECT_THROW(Store.Create(), std::runtime_error);
  Fail = false;
  ASSERT_TRUE(Store.Create());
  ASSERT_TRUE(Store.Create());
  EXPECT_EQ(Store.Count(), 2u) << "a failed Create kept its place under the cap";
}

TEST_F(TSessionStoreTest, GuestsNeitherEvictNorRefuseSignedInSessions) {
  TSessionStoreOptions options = Options(2);
  options.MaxGuestSessions = 3;
  options.GuestIdleTimeout = 2min;
  TSessionStore Store(options, PlainSession);
  const auto Admin = Store.Create();
  ASSERT_FALSE(Store.Renew(*Admin).empty());
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(Store.Create()) << "a new guest was refused";
  EXPECT_EQ(Store.GuestCount(), 3u);
  EXPECT_EQ(Store.Find(Admin->Id()), Admin);

  Advance(5min);  // past the guests' timeout, well within the signed-in one
  EXPECT_EQ(Store.Find(Admin->Id()), Admin);
  Store.SweepExpired();
  EXPECT_EQ(Store.Count(), 1u);

  const auto Second = Store.Create();
  ASSERT_FALSE(Store.Renew(*Second).empty());
  const auto Third = Store.Create();
  const std::string ThirdId = Third->Id();
  EXPECT_EQ(Store.Renew(*Third), "") << "past the signed-in cap";
  EXPECT_EQ(Store.Find(ThirdId), Third) << "a refused sign-in leaves the guest as it was";
  Advance(21min);
  EXPECT_EQ(Store.Count(), 3u) << "nothing swept yet";
  Store.SweepExpired();
  EXPECT_EQ(Store.Count(), 0u);
}

// A flood of guests from one address evicts only that address's guests; at the overall cap, the
// address holding the most makes way; a guest whose event is under way is never evicted.
TEST_F(TSessionStoreTest, GuestsOfOneAddressEvictOnlyTheirOwn) {
  TSessionStoreOptions options = Options();
  options.MaxGuestSessions = 20;
  options.MaxGuestSessionsPerAddress = 8;
  TSessionStore Store(options, PlainSession);
  const auto Visitor = Store.Create("127.0.0.1");
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(Store.Create("127.0.0.2"));
  EXPECT_EQ(Store.Find(Visitor->Id()), Visitor);
  EXPECT_EQ(Store.GuestCount(), 9u);

  std::vector<std::shared_ptr<TWebSession>> Others;
  for (int i = 0; i < 11; ++i) Others.push_back(Store.Create("10.0.0." + std::to_string(i)));
  EXPECT_EQ(Store.GuestCount(), 20u);
  ASSERT_TRUE(Store.Create("10.0.1.1")) << "a newcomer at the cap";
  EXPECT_EQ(Store.Find(Visitor->Id()), Visitor);
  for (const auto& Other : Others) EXPECT_EQ(Store.Find(Other->Id()), Other);
  EXPECT_EQ(Store.GuestCount(), 20u);

  TSessionStoreOptions small = Options();
  small.MaxGuestSessionsPerAddress = 2;
  TSessionStore Busy(small, PlainSession);
  const auto SigningIn = Busy.Create("x");
  SigningIn->SetBusy(true);
  const auto Idle = Busy.Create("x");
  ASSERT_TRUE(Busy.Create("x"));
  EXPECT_EQ(Busy.Find(SigningIn->Id()), SigningIn) << "a busy guest was evicted";
  EXPECT_EQ(Busy.Find(Idle->Id()), nullptr);
  Busy.Find(Busy.Create("x")->Id());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Busy.Create("x"));
  TSessionStore AllBusy(small, PlainSession);
  AllBusy.Create("x")->SetBusy(true);
  AllBusy.Create("x")->SetBusy(true);
  EXPECT_EQ(AllBusy.Create("x"), nullptr) << "no guest of the address may make way";
  EXPECT_TRUE(AllBusy.Create("y"));
}

// The per-user cap ends the user's own least recently used session, never anybody else's.
TEST_F(TSessionStoreTest, ASignInPastTheUsersCapEndsThatUsersOldestSession) {
  TSessionStoreOptions options = Options();
  options.MaxSessionsPerUser = 3;
  std::mutex Lock;
  std::vector<std::string> Told;  // by the sessions' final tasks, on the pool's thread
  options.SessionEnded = [&](TWebSession& Session, TIWSessionEnd Why) {
    const std::lock_guard Held(Lock);
    Told.push_back(Session.Queue().Post({[] {}, [] {}}) == TSerialQueue::TPostResult::Closed &&
                           Why == TIWSessionEnd::UserSessionCap
                       ? "closed, at the cap"
                       : "wrong");
  };
  TSessionStore Store(options, PlainSession);
  const auto Admin = Store.Create();
  ASSERT_FALSE(Store.Renew(*Admin, "admin").empty());
  std::vector<std::shared_ptr<TWebSession>> Bob;
  for (int i = 0; i < 3; ++i) {
    Bob.push_back(Store.Create());
    ASSERT_FALSE(Store.Renew(*Bob.back(), "bob").empty());
    Advance(1s);
  }
  EXPECT_EQ(Store.Find(Bob[0]->Id()), Bob[0]);  // now the most recently used of bob's
  for (int i = 0; i < 100; ++i) {
    const auto Next = Store.Create();
    ASSERT_FALSE(Store.Renew(*Next, "bob").empty()) << "refused at the cap";
    Bob.push_back(Next);
  }
  EXPECT_EQ(Store.Find(Admin->Id()), Admin);
  EXPECT_EQ(Store.Count(), 4u);
  for (std::size_t i = 0; i + 3 < Bob.size(); ++i) EXPECT_EQ(Store.Find(Bob[i]->Id()), nullptr) << i;
  TSerialQueue::TItem Item{[] {}, [] {}};
  EXPECT_EQ(Bob[1]->Queue().Post(std::move(Item)), TSerialQueue::TPostResult::Closed) << "an ended session goes on";
  for (int i = 0; i < 1000; ++i) {
    {
      const std::lock_guard Held(Lock);
      if (Told.size() >= 100) break;
    }
    std::this_thread::sleep_for(10ms);
  }
  const std::lock_guard Held(Lock);
  EXPECT_EQ(Told, std::vector<std::string>(100, "closed, at the cap"));
}

// A signed-in session that expires is told so once, whichever call finds it expired; a guest is
// not told.
TEST_F(TSessionStoreTest, AnExpiredSignedInSessionIsToldOnceWhoeverDropsIt) {
  const struct {
    const char* Name;
    void (*Drop)(TSessionStore&, const std::string& Id);
  } Cases[] = {
      {"Find", [](TSessionStore& Store, const std::string& Id) { Store.Find(Id); }},
      {"SweepExpired", [](TSessionStore& Store, const std::string&) { Store.SweepExpired(); }},
      {"Create", [](TSessionStore& Store, const std::string&) { Store.Create(); }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::atomic<int> Expired{0};
    TSessionStoreOptions options = Options();
    options.SessionEnded = [&](TWebSession&, TIWSessionEnd Why) {
      if (Why == TIWSessionEnd::Expired) ++Expired;
    };
    TSessionStore Store(options, PlainSession);
    const auto Member = Store.Create();
    const std::string Id = Store.Renew(*Member, "ann");
    Store.Create();  // a guest
    Advance(20min);
    Case.Drop(Store, Id);
    for (int i = 0; i < 500 && Expired == 0; ++i) std::this_thread::sleep_for(10ms);
    Store.Find(Id);
    Store.SweepExpired();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(Expired, 1);
    EXPECT_EQ(Store.Find(Id), nullptr);
  }
}

TEST_F(TSessionStoreTest, RenewGivesAFreshIdAndRetiresTheOldOne) {
  TSessionStore Store(Options(), PlainSession);
  const auto Session = Store.Create();
  const std::string Old = Session->Id();
  const std::string Renewed = Store.Renew(*Session);
  EXPECT_NE(Renewed, Old);
  EXPECT_EQ(Session->Id(), Renewed);
  EXPECT_EQ(Store.Find(Old), nullptr);
  EXPECT_EQ(Store.Find(Renewed), Session);
  EXPECT_EQ(Store.Count(), 1u);

  Store.Remove(Renewed);
  EXPECT_THROW(Store.Renew(*Session), std::logic_error) << "a removed session came back";
  TWebSession Stranger(Pool(), 4);
  EXPECT_THROW(Store.Renew(Stranger), std::logic_error);
}

// A session whose destructor checks, from another thread, that the store's lock is free: a
// destructor that needs the store (or any lock a request holds) would otherwise deadlock.
class TProbeSession : public TWebSession {
 public:
  TProbeSession(TSessionStore*& Store, std::vector<std::thread>& Probes, int& DestroyedUnderLock)
      : TWebSession(Pool(), 4), FStore(Store), FProbes(Probes), FDestroyedUnderLock(DestroyedUnderLock) {}
  ~TProbeSession() override {
    if (!FStore) return;
    auto Entered = std::make_shared<std::atomic<bool>>(false);
    FProbes.emplace_back([Store = FStore, Entered] {
      Store->Count();
      *Entered = true;
    });
    for (int i = 0; i < 200 && !*Entered; ++i) std::this_thread::sleep_for(5ms);
    if (!*Entered) ++FDestroyedUnderLock;
  }

 private:
  TSessionStore*& FStore;
  std::vector<std::thread>& FProbes;
  int& FDestroyedUnderLock;
};

TEST_F(TSessionStoreTest, DropsSessionsOutsideItsLock) {
  const struct {
    const char* Name;
    void (*Drop)(TSessionStore&, const std::string& Id);
  } Cases[] = {
      {"Remove", [](TSessionStore& Store, const std::string& Id) { Store.Remove(Id); }},
      {"Find after expiry", [](TSessionStore& Store, const std::string& Id) { Store.Find(Id); }},
      {"SweepExpired", [](TSessionStore& Store, const std::string&) { Store.SweepExpired(); }},
      {"Create", [](TSessionStore& Store, const std::string&) { Store.Create(); }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TSessionStore* Probed = nullptr;
    std::vector<std::thread> Probes;
    int DestroyedUnderLock = 0;
    {
      TSessionStore Store(Options(), [&] { return std::make_unique<TProbeSession>(Probed, Probes, DestroyedUnderLock); });
      const std::string Id = Store.Create()->Id();
      Advance(20min);
      Probed = &Store;
      Case.Drop(Store, Id);
      Probed = nullptr;
      EXPECT_EQ(Probes.size(), 1u) << "the session was not dropped";
    }
    for (auto& Probe : Probes) Probe.join();
    EXPECT_EQ(DestroyedUnderLock, 0);
  }
}

// Threads create, find, renew and remove their own sessions at once; run under TSan this also
// checks that the store's state is guarded.
TEST(TSessionStore, ConcurrentUseKeepsEverySessionFindable) {
  TSessionStore Store({20min, 10000, {}, 2min, 1000, 1000, SIZE_MAX, {}}, PlainSession);
  constexpr int Threads = 8, PerThread = 200;
  std::atomic<int> Lost{0};
  {
    std::vector<std::jthread> Workers;
    for (int t = 0; t < Threads; ++t)
      Workers.emplace_back([&] {
        for (int i = 0; i < PerThread; ++i) {
          const auto Session = Store.Create();
          const std::string Id = Store.Renew(*Session);
          if (Store.Find(Id) != Session) ++Lost;
          if (i % 2 == 0) Store.Remove(Id);
        }
      });
  }
  EXPECT_EQ(Lost, 0);
  EXPECT_EQ(Store.Count(), static_cast<std::size_t>(Threads * PerThread / 2));
}

TEST(SessionCookieHeader, KeepsTheIdFromScriptsAndOtherSites) {
  EXPECT_EQ(SessionCookieHeader("sid", "0123abcd"), "sid=0123abcd; Path=/; HttpOnly; SameSite=Strict");
  EXPECT_EQ(SessionCookieHeader("sid", "0123abcd", true), "sid=0123abcd; Path=/; HttpOnly; SameSite=Strict; Secure");
  EXPECT_EQ(SessionCookieHeader("sid", ""), "sid=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0");
}

}  // namespace
