// TSerialQueue over TWorkerPool: a session's requests never overlap and run in the order posted,
// while different sessions run side by side; closing abandons what waits; the guest lane never
// takes more threads than it is given. Run under TSan, these also check the executor's locking.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "web/engine/serial_queue.h"

namespace {

using namespace std::chrono_literals;

TSerialQueue::TItem Item(std::function<void()> Run, std::function<void()> Abandon = [] {}) {
  return {std::move(Run), std::move(Abandon)};
}

TEST(TSerialQueue, ASessionsItemsRunOneAtATimeInOrderWhileSessionsRunSideBySide) {
  constexpr int Sessions = 8, PerSession = 200;
  std::atomic<int> Done{0}, Overlaps{0}, MostAtOnce{0}, Running{0};
  {
    TWorkerPool Pool(4, 4);
    struct TSession {
      std::shared_ptr<TSerialQueue> Queue;
      std::vector<int> Ran;  // touched only by the queue's items
      std::atomic<int> Inside{0};
    };
    std::vector<TSession> All(Sessions);
    for (auto& S : All) S.Queue = std::make_shared<TSerialQueue>(Pool, PerSession);
    for (int i = 0; i < PerSession; ++i)
      for (auto& S : All)
        ASSERT_EQ(S.Queue->Post(Item([&S, &Done, &Overlaps, &MostAtOnce, &Running, i] {
                    if (++S.Inside > 1) ++Overlaps;
                    const int Now = ++Running;
                    int Most = MostAtOnce;
                    while (Now > Most && !MostAtOnce.compare_exchange_weak(Most, Now)) {
                    }
                    S.Ran.push_back(i);
                    std::this_thread::sleep_for(20us);
                    --Running;
                    --S.Inside;
                    ++Done;
                  })),
                  TSerialQueue::TPostResult::Queued);
    while (Done < Sessions * PerSession) std::this_thread::sleep_for(1ms);
    for (auto& S : All) {
      ASSERT_EQ(S.Ran.size(), static_cast<std::size_t>(PerSession));
      for (int i = 0; i < PerSession; ++i) ASSERT_EQ(S.Ran[static_cast<std::size_t>(i)], i);
    }
  }
  EXPECT_EQ(Overlaps, 0);
  EXPECT_GT(MostAtOnce, 1) << "different sessions never ran at the same time";
}

TEST(TSerialQueue, PastItsLimitAndAfterCloseItRefusesAndCloseAbandonsWhatWaits) {
  TWorkerPool Pool(2, 2);
  auto Queue = std::make_shared<TSerialQueue>(Pool, 2);
  std::promise<void> Release;
  std::shared_future<void> Released = Release.get_future().share();
  std::atomic<bool> Started{false}, FirstDone{false};
  std::atomic<int> Ran{0}, Abandoned{0};
  ASSERT_EQ(Queue->Post(Item([&] {
              Started = true;
              Released.wait();
              FirstDone = true;
            })),
            TSerialQueue::TPostResult::Queued);
  while (!Started) std::this_thread::sleep_for(1ms);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(Queue->Post(Item([&] { ++Ran; }, [&] { ++Abandoned; })), TSerialQueue::TPostResult::Queued);
  EXPECT_EQ(Queue->Post(Item([&] { ++Ran; })), TSerialQueue::TPostResult::Full);
  Queue->Close();
  EXPECT_EQ(Abandoned, 2) << "waiting items are abandoned by Close itself";
  EXPECT_EQ(Queue->Post(Item([&] { ++Ran; })), TSerialQueue::TPostResult::Closed);
  EXPECT_FALSE(FirstDone) << "the running item is not interrupted";
  Release.set_value();
  while (!FirstDone) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(Ran, 0);
}

TEST(TWorkerPool, GuestTasksNeverTakeTheThreadsKeptForSignedInSessions) {
  std::atomic<int> Guests{0}, MostGuests{0}, SignedInDone{0};
  std::promise<void> Release;
  std::shared_future<void> Released = Release.get_future().share();
  {
    TWorkerPool Pool(3, 2);
    ASSERT_EQ(Pool.GuestWorkers(), 2u);
    for (int i = 0; i < 6; ++i)
      Pool.Submit(TLane::Guest, [&] {
        const int Now = ++Guests;
        int Most = MostGuests;
        while (Now > Most && !MostGuests.compare_exchange_weak(Most, Now)) {
        }
        Released.wait();
        --Guests;
      });
    // Two guests hold their threads; the third thread still serves the signed-in lane.
    for (int i = 0; i < 5; ++i) Pool.Submit(TLane::SignedIn, [&] { ++SignedInDone; });
    const auto Until = std::chrono::steady_clock::now() + 5s;
    while (SignedInDone < 5 && std::chrono::steady_clock::now() < Until) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(SignedInDone, 5);
    EXPECT_EQ(Guests, 2);
    Release.set_value();
  }
  EXPECT_EQ(MostGuests, 2);
}

TEST(TWorkerPool, SizedToTheMachineWithThreadsKeptBack) {
  TWorkerPool Pool;
  EXPECT_EQ(Pool.Workers(), TWorkerPool::MachineWorkers());
  EXPECT_GE(Pool.Workers(), 4u);
  EXPECT_LT(Pool.GuestWorkers(), Pool.Workers());
  EXPECT_GE(Pool.GuestWorkers(), 2u);
}

TEST(TSerialQueue, AHeldQueueRunsNothingMoreUntilItsResumedTaskHasRunAndHoldsNoThread) {
  TWorkerPool Pool(1, 1);  // one thread: had the held item kept it, nothing else could run
  const auto Queue = std::make_shared<TSerialQueue>(Pool, 8);
  const auto Other = std::make_shared<TSerialQueue>(Pool, 8);
  std::vector<std::string> Order;  // written by the items, which never overlap here
  std::function<void(TSerialQueue::TItem)> Resume;
  std::promise<void> Held, OtherRan, Finished;
  ASSERT_EQ(Queue->Post(Item([&] {
              Order.push_back("first");
              Resume = Queue->Hold();
              Held.set_value();
            })),
            TSerialQueue::TPostResult::Queued);
  ASSERT_EQ(Queue->Post(Item([&] {
              Order.push_back("second");
              Finished.set_value();
            })),
            TSerialQueue::TPostResult::Queued);
  Held.get_future().wait();
  ASSERT_EQ(Other->Post(Item([&] {
              Order.push_back("other session");
              OtherRan.set_value();
            })),
            TSerialQueue::TPostResult::Queued);
  ASSERT_EQ(OtherRan.get_future().wait_for(5s), std::future_status::ready) << "the held queue kept the thread";
  Resume(Item([&] { Order.push_back("rest of first"); }));
  ASSERT_EQ(Finished.get_future().wait_for(5s), std::future_status::ready);
  EXPECT_EQ(Order, (std::vector<std::string>{"first", "other session", "rest of first", "second"}));
}

// A guest evicted while its sign-in was deferred: its queue closes while held, and the rest of the
// event is abandoned (answered without running) rather than run in a session that is gone.
TEST(TSerialQueue, AHeldItemOfAClosedQueueIsAbandonedNotRun) {
  TWorkerPool Pool(2, 2);
  const auto Queue = std::make_shared<TSerialQueue>(Pool, 8);
  std::function<void(TSerialQueue::TItem)> Resume;
  std::promise<void> Held, Done;
  std::atomic<bool> Ran{false};
  ASSERT_EQ(Queue->Post(Item([&] {
              Resume = Queue->Hold();
              Held.set_value();
            })),
            TSerialQueue::TPostResult::Queued);
  Held.get_future().wait();
  Queue->Close();
  Resume(Item([&] { Ran = true; }, [&] { Done.set_value(); }));
  ASSERT_EQ(Done.get_future().wait_for(5s), std::future_status::ready) << "the held item was not abandoned";
  EXPECT_FALSE(Ran);
}

// Close's final task runs once, in the queue's turn: at once on an idle queue, after the item
// running, and after the held item is answered (abandoned) on a held queue; a second Close adds
// none.
TEST(TSerialQueue, CloseRunsItsFinalTaskOnceAfterWhatIsRunningOrHeld) {
  for (const char* Case : {"idle", "running", "held"}) {
    SCOPED_TRACE(Case);
    const std::string State = Case;
    TWorkerPool Pool(2, 2);
    const auto Queue = std::make_shared<TSerialQueue>(Pool, 8);
    std::mutex Lock;
    std::vector<std::string> Order;
    const auto Note = [&](const std::string& What) {
      const std::lock_guard Held(Lock);
      Order.push_back(What);
    };
    std::promise<void> Started, Finished;
    std::promise<void> Release;
    std::shared_future<void> Released = Release.get_future().share();
    std::function<void(TSerialQueue::TItem)> Resume;
    if (State != "idle") {
      ASSERT_EQ(Queue->Post(Item([&] {
                  if (State == "held") Resume = Queue->Hold();
                  Started.set_value();
                  if (State == "running") Released.wait();
                  Note("item");
                })),
                TSerialQueue::TPostResult::Queued);
      Started.get_future().wait();
    }
    Queue->Close([&] {
      Note("final");
      Finished.set_value();
    });
    Queue->Close([&] { Note("second final"); });
    if (State == "running") Release.set_value();
    if (State == "held") Resume(Item([&] { Note("rest run"); }, [&] { Note("rest abandoned"); }));
    ASSERT_EQ(Finished.get_future().wait_for(5s), std::future_status::ready);
    std::this_thread::sleep_for(20ms);
    const std::lock_guard Held(Lock);
    const std::vector<std::string> Expected = State == "idle"      ? std::vector<std::string>{"final"}
                                              : State == "running" ? std::vector<std::string>{"item", "final"}
                                                                   : std::vector<std::string>{"item", "rest abandoned", "final"};
    EXPECT_EQ(Order, Expected);
  }
}

}  // namespace
