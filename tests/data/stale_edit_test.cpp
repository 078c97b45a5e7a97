// Write-through edits against a row that someone else changed since it was read: a Post or
// Delete goes through only while the stored row is still the one read (its rowid, its key
// columns and the columns it changes); otherwise nothing is written and the edit is kept.
#include <gtest/gtest.h>

#include <functional>

#include "data_fixture.h"

namespace {
const char* const Schema = R"(
  CREATE TABLE users (UserName TEXT NOT NULL UNIQUE, FullName TEXT, Password TEXT, Enabled BOOLEAN DEFAULT 1);
  CREATE TABLE perms (user TEXT NOT NULL REFERENCES users (UserName) ON UPDATE CASCADE ON DELETE CASCADE,
                      perm TEXT NOT NULL);
  INSERT INTO users (UserName, FullName, Password) VALUES ('alice', 'Alice A', 'a-hash'), ('xavier', 'Xavier X', 'x-hash');
  INSERT INTO perms VALUES ('xavier', 'read');
)";
const char* const Changed = "The record was changed or deleted by another user.";

class StaleEditTest : public ::testing::Test {
 protected:
  TempDir Dir;
  TDatabase Mine{Dir.File("sec.db"), Schema};
  TDatabase Theirs{Dir.File("sec.db")};
  TSQLiteTable* Users = Mine.Table("users");

  // The other administrator deletes xavier and adds zoe, who takes xavier's rowid.
  void ReplaceXavierByZoe() {
    Theirs.Connection->ExecuteScript(
        "DELETE FROM users WHERE UserName = 'xavier';"
        "INSERT INTO users (UserName, FullName, Password) VALUES ('zoe', 'Zoe Z', 'z-hash')");
    ASSERT_EQ(Theirs.Query("SELECT rowid FROM users WHERE UserName = 'zoe'"), "2\n");
  }
  std::string Stored() const { return Theirs.Query("SELECT rowid, UserName, FullName, Password FROM users ORDER BY rowid"); }
  std::string Grants() const { return Theirs.Query("SELECT user, perm FROM perms"); }

  void ExpectRefused(const std::function<void()>& Write) {
    std::string before = Stored(), grants = Grants();
    try {
      Write();
      ADD_FAILURE() << "written";
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), Changed);
    }
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Grants(), grants);
  }
};
}  // namespace

TEST_F(StaleEditTest, AnEditOfARowWhoseRowidWasReusedIsRefusedAndKept) {
  ASSERT_TRUE(Users->Locate("UserName", "xavier"));
  Users->Edit();
  ReplaceXavierByZoe();
  Users->FieldByName("FullName")->SetAsString("Xavier Xavier");
  Users->FieldByName("Password")->SetAsString("new-hash");
  ExpectRefused([&] { Users->Post(); });
  EXPECT_EQ(Users->State(), dsEdit);
  EXPECT_EQ(Users->FieldByName("FullName")->AsString(), "Xavier Xavier");
  EXPECT_EQ(Users->FieldByName("Password")->AsString(), "new-hash");
  // A rename would have renamed zoe and carried xavier's grants over to her.
  Users->FieldByName("UserName")->SetAsString("xavier2");
  ExpectRefused([&] { Users->Post(); });
  Users->Cancel();
  Users->First();
  ASSERT_TRUE(Users->Locate("UserName", "zoe"));
  Users->Edit();
  Users->FieldByName("FullName")->SetAsString("Zoe Zed");
  Users->Post();
  EXPECT_EQ(Theirs.Query("SELECT FullName FROM users WHERE UserName = 'zoe'"), "Zoe Zed\n");
}

TEST_F(StaleEditTest, ADeleteOfARowWhoseRowidWasReusedIsRefused) {
  ASSERT_TRUE(Users->Locate("UserName", "xavier"));
  ReplaceXavierByZoe();
  ExpectRefused([&] { Users->Delete(); });
  EXPECT_EQ(Users->FieldByName("UserName")->AsString(), "xavier");
}

TEST_F(StaleEditTest, AnEditOfAColumnThatSomeoneElseChangedIsRefused) {
  ASSERT_TRUE(Users->Locate("UserName", "alice"));
  Theirs.Connection->ExecuteScript("UPDATE users SET FullName = 'Alice Theirs' WHERE UserName = 'alice'");
  Users->Edit();
  Users->FieldByName("FullName")->SetAsString("Alice Mine");
  ExpectRefused([&] { Users->Post(); });
  EXPECT_EQ(Users->State(), dsEdit);
}

// Two administrators changing different columns of one row both keep their change.
TEST_F(StaleEditTest, ChangesToDifferentColumnsOfOneRowBothStay) {
  TSQLiteTable* theirs = Theirs.Table("users");
  ASSERT_TRUE(Users->Locate("UserName", "alice"));
  ASSERT_TRUE(theirs->Locate("UserName", "alice"));
  Users->Edit();
  theirs->Edit();
  Users->FieldByName("FullName")->SetAsString("Alice Mine");
  theirs->FieldByName("Enabled")->SetAsBoolean(false);
  theirs->Post();
  Users->Post();
  EXPECT_EQ(Theirs.Query("SELECT FullName, Enabled FROM users WHERE UserName = 'alice'"), "Alice Mine|0\n");
}

// A row deleted by someone else is reported the same way, for an edit and for a delete.
TEST_F(StaleEditTest, ARowDeletedMeanwhileIsReportedAsChangedOrDeleted) {
  ASSERT_TRUE(Users->Locate("UserName", "alice"));
  Theirs.Connection->ExecuteScript("DELETE FROM users WHERE UserName = 'alice'");
  ExpectRefused([&] { Users->Delete(); });
  Users->Edit();
  Users->FieldByName("Enabled")->SetAsBoolean(false);
  ExpectRefused([&] { Users->Post(); });
}
