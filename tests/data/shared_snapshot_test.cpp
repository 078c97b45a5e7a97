// The rows of a table shared by every data set on it in the process: one snapshot per table,
// replaced as a whole by the first reader after a commit, never changed in place.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "data_fixture.h"
#include "failing_vfs.h"

namespace {
const char* const Schema = R"(
  CREATE TABLE users (name TEXT NOT NULL UNIQUE, logins INTEGER NOT NULL DEFAULT 0);
  INSERT INTO users (name) VALUES ('ann'), ('bob'), ('cid');
)";

std::string Names(TDataSet* ds) {
  std::string out;
  for (ds->First(); !ds->Eof(); ds->Next()) out += ds->FieldByName("name")->AsString() + ' ';
  return out;
}

// Two signed-in sessions: each its own connection and data set on the same file.
struct TTwoSessions {
  explicit TTwoSessions(const std::string& Name) : Writer(Name, Schema), Reader(Name) {}
  TDatabase Writer, Reader;
  TSQLiteTable* Written = Writer.Table("users");
  TSQLiteTable* Read = Reader.Table("users");
};
}  // namespace

TEST(SharedSnapshot, DataSetsOnOneTableShareOneSetAndOneIndexUntilACommit) {
  TempDir dir;
  TTwoSessions s(dir.File("sec.db"));
  EXPECT_EQ(&s.Written->RecordSet(), &s.Read->RecordSet());
  ASSERT_TRUE(s.Read->Locate("name", "bob"));
  const TRecordSet* before = &s.Read->RecordSet();
  // The writer's own next First sees its write; the other session's next First sees it through
  // the one new snapshot that both then share.
  ASSERT_TRUE(s.Written->Locate("name", "bob"));
  s.Written->Edit();
  s.Written->FieldByName("name")->SetAsString("bea");
  s.Written->Post();
  EXPECT_EQ(&s.Read->RecordSet(), before) << "a commit changed a snapshot in place";
  EXPECT_EQ(Names(s.Written), "ann bea cid ");
  EXPECT_EQ(Names(s.Read), "ann bea cid ");
  EXPECT_EQ(&s.Written->RecordSet(), &s.Read->RecordSet());
  EXPECT_TRUE(s.Read->Locate("name", "bea"));
  EXPECT_FALSE(s.Read->Locate("name", "bob"));
}

TEST(SharedSnapshot, ADataSetReadsItsOldSnapshotConsistentlyWhileAnotherCommits) {
  TempDir dir;
  TTwoSessions s(dir.File("sec.db"));
  s.Read->First();
  EXPECT_EQ(s.Read->FieldByName("name")->AsString(), "ann");
  s.Writer.Connection->ExecuteScript("DELETE FROM users WHERE name = 'bob'; UPDATE users SET logins = 7");
  s.Written->First();  // a new snapshot is read while the other data set is half-way through
  std::string rest;
  for (s.Read->Next(); !s.Read->Eof(); s.Read->Next())
    rest += s.Read->FieldByName("name")->AsString() + s.Read->FieldByName("logins")->AsString() + ' ';
  EXPECT_EQ(rest, "bob0 cid0 ");
  EXPECT_EQ(s.Read->RecordCount(), 3);
  EXPECT_EQ(Names(s.Read), "ann cid ");
}

TEST(SharedSnapshot, AFailingWriteLeavesTheSharedSnapshotUntouched) {
  TempDir dir;
  const std::string uri = failing_vfs::Uri(dir.File("sec.db"));
  TTwoSessions s(uri);
  ASSERT_TRUE(s.Written->Locate("name", "cid"));
  s.Written->Edit();
  s.Written->FieldByName("logins")->SetAsInteger(5);
  failing_vfs::SetFailWhen([] { return true; });
  EXPECT_THROW(s.Written->Post(), EDatabaseError);
  failing_vfs::SetFailWhen({});
  EXPECT_EQ(s.Written->State(), dsEdit);
  EXPECT_EQ(s.Written->FieldByName("logins")->OldValue().AsInteger(), 0);
  s.Read->First();
  ASSERT_TRUE(s.Read->Locate("name", "cid"));
  EXPECT_EQ(s.Read->FieldByName("logins")->AsInteger(), 0);
  s.Written->Cancel();
  s.Written->First();
  EXPECT_EQ(&s.Written->RecordSet(), &s.Read->RecordSet());
}

// Sessions run on a worker pool: data sets of different connections read, look up and write the
// same table at once, each its own rows, all of one shared snapshot registry and handle pool.
TEST(SharedSnapshot, SessionsReadAndWriteOneTableInParallel) {
  TempDir dir;
  TDatabase setup(dir.File("sec.db"), Schema);
  constexpr int kThreads = 6, kRounds = 150;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      TDatabase session(dir.File("sec.db"));
      TSQLiteTable* users = session.Table("users");
      for (int round = 0; round < kRounds; ++round) {
        users->First();
        if (!users->Locate("name", t % 3 == 0 ? "ann" : t % 3 == 1 ? "bob" : "cid")) ++failures;
        if (round % 10 != t) continue;
        try {
          users->Edit();
          users->FieldByName("logins")->SetAsInteger(users->FieldByName("logins")->AsInteger() + 1);
          users->Post();
        } catch (const EDatabaseError&) {
          users->Cancel();  // another session changed the row first: the stale-edit check
        }
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  TSQLiteTable* users = setup.Table("users");
  int logins = 0;
  for (users->First(); !users->Eof(); users->Next()) logins += static_cast<int>(users->FieldByName("logins")->AsInteger());
  EXPECT_EQ(setup.Query("SELECT sum(logins) FROM users"), std::to_string(logins) + "\n");
}
