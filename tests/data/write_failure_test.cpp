// Every write of a run of edits fails in turn (the first, then the second, ...) until a run goes
// through; each failure must leave the database as it was before the action and the data set
// holding the action's values, so that repeating the action completes the run. The failures are
// real I/O errors of the file layer under SQLite (each write or sync of the database and its
// journal, in turn), injected by a test VFS.
#include <gtest/gtest.h>

#include <functional>

#include "data_fixture.h"
#include "failing_vfs.h"

namespace {
const char* const Schema = R"(
  CREATE TABLE users (name TEXT NOT NULL UNIQUE, enabled BOOLEAN NOT NULL DEFAULT 1, since DATE);
  CREATE TABLE perms (user TEXT NOT NULL REFERENCES users (name) ON UPDATE CASCADE ON DELETE CASCADE,
                      perm TEXT NOT NULL);
)";

struct TRun {
  TempDir Dir;
  TDatabase Db{failing_vfs::Uri(Dir.File("sec.db")), Schema};
  TSQLiteTable* Users = Db.Table("users");
  TSQLiteTable* Perms = Db.Table("perms");
  int Failures = 0;

  // The stored rows, read through a connection of its own: only what was committed shows.
  std::string Stored() const {
    TDatabase reader(Dir.File("sec.db"));
    return reader.Query("SELECT name, enabled, since FROM users ORDER BY rowid") + "--\n" +
           reader.Query("SELECT user, perm FROM perms ORDER BY rowid");
  }

  // Runs Action; when its write fails, checks that nothing of it was stored and that Kept()
  // still holds, then runs it again.
  void Attempt(const std::function<void()>& Action, const std::function<void()>& Kept) {
    std::string before = Stored();
    try {
      Action();
      return;
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), "disk I/O error");
      ++Failures;
    }
    EXPECT_EQ(Stored(), before);
    Kept();
    Action();
  }

  void AddUser(const char* name, bool enabled) {
    Users->Append();
    Users->FieldByName("name")->SetAsString(name);
    Users->FieldByName("enabled")->SetAsBoolean(enabled);
    Users->FieldByName("since")->SetAsDateTime(EncodeDate(2024, 1, 2));
    Attempt([&] { Users->Post(); },
            [&] {
              EXPECT_EQ(Users->State(), dsInsert);
              EXPECT_EQ(Users->FieldByName("name")->AsString(), name);
              EXPECT_EQ(Users->FieldByName("enabled")->AsBoolean(), enabled);
              EXPECT_EQ(Users->FieldByName("since")->AsDateTime(), EncodeDate(2024, 1, 2));
            });
  }
};
}  // namespace

TEST(WriteFailure, FailingEachWriteInTurnLosesNothingAndStoresNothingHalfway) {
  const std::string expected =
      "anna|1|2024-01-02\n"
      "--\n"
      "anna|read\n";
  for (int n = 1;; ++n) {
    SCOPED_TRACE("failing write " + std::to_string(n));
    int writes = 0;
    TRun run;
    failing_vfs::SetFailWhen([&] { return ++writes == n; });

    run.AddUser("ann", true);
    run.AddUser("bob", false);
    run.Perms->Append();
    run.Perms->FieldByName("user")->SetAsString("ann");
    run.Perms->FieldByName("perm")->SetAsString("read");
    run.Attempt([&] { run.Perms->Post(); }, [&] { EXPECT_EQ(run.Perms->FieldByName("perm")->AsString(), "read"); });
    // A rename cascades into perms: both tables change in one write, or neither does.
    ASSERT_TRUE(run.Users->Locate("name", "ann"));
    run.Users->Edit();
    run.Users->FieldByName("name")->SetAsString("anna");
    run.Attempt([&] { run.Users->Post(); },
                [&] {
                  EXPECT_EQ(run.Users->State(), dsEdit);
                  EXPECT_EQ(run.Users->FieldByName("name")->AsString(), "anna");
                });
    ASSERT_TRUE(run.Users->Locate("name", "bob"));
    run.Attempt([&] { run.Users->Delete(); },
                [&] { EXPECT_EQ(run.Users->FieldByName("name")->AsString(), "bob"); });

    EXPECT_EQ(run.Stored(), expected);
    // The data sets show what is stored.
    run.Users->First();
    run.Perms->First();
    EXPECT_EQ(run.Users->RecordCount(), 1);
    EXPECT_EQ(run.Perms->FieldByName("user")->AsString(), "anna");
    failing_vfs::SetFailWhen({});
    if (run.Failures == 0) {
      EXPECT_GT(n, 5);  // every action wrote at least once
      break;
    }
    EXPECT_EQ(run.Failures, 1);
  }
}
