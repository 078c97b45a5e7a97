// Signing in, the signed-in user's password and permissions.
#include <gtest/gtest.h>

#include <chrono>

#include "rtl/datetime.h"
#include "core_interface/password_hash.h"
#include "security_fixture.h"

namespace {

TSecurityRows Accounts() {
  return {.Users = {{"alice", "secret", "Alice"}, {"bob", "pw", "Bob", false}, {"carol", "", "Carol"}},
          .UserPermissions = {{"alice", "Edit"}},
          .Groups = {{.GroupName = "admins"}},
          .GroupPermissions = {{"admins", "SecurityAdmin"}},
          .Members = {{"alice", "admins"}}};
}

std::string StoredHash(const TSecurityFixture& Db, const std::string& UserName) {
  return Db.Query("SELECT \"Password\" FROM \"users\" WHERE \"UserName\" = '" + UserName + "'").at(0).at(0);
}

TEST(Login, RefusesUnknownUsersWrongPasswordsAndDisabledUsersAlike) {
  const std::pair<const char*, const char*> refused[] = {
      {"alice", "wrong"}, {"alice", ""},  {"Alice", "secret"}, {"nobody", "secret"},
      {"", ""},           {"bob", "pw"},  {"carol", ""},       {"carol", "anything"},
  };
  TSecurityFixture db(Accounts());
  for (auto [user, password] : refused) {
    ASSERT_TRUE(db.Manager->Login("alice", "secret"));
    EXPECT_FALSE(db.Manager->Login(user, password)) << user << " / " << password;
    EXPECT_EQ(db.Manager->CurrentUserName(), "") << "a refused sign-in leaves nobody signed in";
  }
  EXPECT_EQ(db.Query("SELECT \"UserName\", \"AccessCount\" FROM \"users\" ORDER BY rowid"),
            (std::vector<TTextRow>{{"alice", "8"}, {"bob", "0"}, {"carol", "0"}}))
      << "only the successful sign-ins are counted";
}

TEST(Login, StampsTheAccessCountAndTimeAndKeepsTheHash) {
  TSecurityFixture db(Accounts());
  const std::string hash = StoredHash(db, "alice");
  const std::string today = DateToISO(Date());
  ASSERT_TRUE(db.Manager->Login("alice", "secret"));
  EXPECT_EQ(db.Manager->CurrentUserName(), "alice");
  ASSERT_TRUE(db.Manager->Login("alice", "secret"));
  const TTextRow row = db.Query("SELECT \"AccessCount\", \"LastAccess\", \"LastAccessTime\", \"Password\" "
                                "FROM \"users\" WHERE \"UserName\" = 'alice'")
                           .at(0);
  EXPECT_EQ(row[0], "2");
  EXPECT_TRUE(row[1] == today || row[1] == DateToISO(Date())) << row[1];
  EXPECT_EQ(row[2].size(), 8u) << "HH:MM:SS, got " << row[2];
  EXPECT_EQ(row[3], hash);
}

TEST(Login, AnUnknownUserTakesAsLongAsAWrongPassword) {
  TSecurityFixture db(Accounts());
  auto fastest = [&](const char* user) {
    auto best = std::chrono::steady_clock::duration::max();
    for (int i = 0; i < 3; ++i) {
      auto start = std::chrono::steady_clock::now();
      EXPECT_FALSE(db.Manager->Login(user, "guess"));
      best = std::min(best, std::chrono::steady_clock::now() - start);
    }
    return best;
  };
  db.Manager->Login("nobody", "warm-up");  // makes the dummy hash once
  const auto unknown = fastest("nobody");
  const auto passwordless = fastest("carol");
  const auto wrong = fastest("alice");
  EXPECT_GT(unknown * 2, wrong);
  EXPECT_GT(passwordless * 2, wrong);
}

TEST(ModifyPassword, ChangesOnlyTheSignedInUsersPassword) {
  TSecurityFixture db(Accounts());
  const std::string bobHash = StoredHash(db, "bob");
  ASSERT_TRUE(db.Manager->Login("alice", "secret"));
  ASSERT_TRUE(db.Manager->UserBindary()->FindRecord("bob"));  // the cursor elsewhere
  db.Manager->ModifyPassword("n3w pass phrase");
  EXPECT_TRUE(VerifyPassword(StoredHash(db, "alice"), "n3w pass phrase"));
  EXPECT_EQ(StoredHash(db, "bob"), bobHash);
  EXPECT_FALSE(db.Manager->Login("alice", "secret"));
  EXPECT_TRUE(db.Manager->Login("alice", "n3w pass phrase"));
}

TEST(ModifyPassword, RefusesWithNobodySignedInOrAnEmptyPassword) {
  TSecurityFixture db(Accounts());
  auto message = [&](const std::string& password) {
    try {
      db.Manager->ModifyPassword(password);
    } catch (const Exception& e) {
      return e.Message();
    }
    return std::string("no error");
  };
  EXPECT_EQ(message("x"), "No user is signed in.");
  ASSERT_TRUE(db.Manager->Login("alice", "secret"));
  const std::string hash = StoredHash(db, "alice");
  EXPECT_EQ(message(""), "The new password must not be empty.");
  EXPECT_EQ(StoredHash(db, "alice"), hash);
  db.Manager->Logout();
  EXPECT_EQ(message("x"), "No user is signed in.");
}

TEST(CheckCurrentPassword, VerifiesAgainstTheStoredHash) {
  TSecurityFixture db(Accounts());
  EXPECT_FALSE(db.Manager->CheckCurrentPassword("secret")) << "nobody signed in";
  ASSERT_TRUE(db.Manager->Login("alice", "secret"));
  EXPECT_TRUE(db.Manager->CheckCurrentPassword("secret"));
  EXPECT_FALSE(db.Manager->CheckCurrentPassword("Secret"));
  EXPECT_FALSE(db.Manager->CheckCurrentPassword(""));
  db.Manager->ModifyPassword("Other-str0ng-pw");
  EXPECT_TRUE(db.Manager->CheckCurrentPassword("Other-str0ng-pw"));
}

TEST(HasPermission, CountsDirectAndGroupPermissionsOfAnActiveUser) {
  TSecurityFixture db(Accounts());
  EXPECT_FALSE(db.Manager->HasPermission("Edit")) << "nobody signed in";
  ASSERT_TRUE(db.Manager->Login("alice", "secret"));
  EXPECT_TRUE(db.Manager->HasPermission("Edit"));
  EXPECT_TRUE(db.Manager->HasPermission("SecurityAdmin"));
  EXPECT_FALSE(db.Manager->HasPermission("securityadmin"));
  EXPECT_FALSE(db.Manager->HasPermission("View"));

  db.Manager->GroupBindary()->GroupMembershipBindary()->RemoveMember("alice", "admins");
  EXPECT_FALSE(db.Manager->HasPermission("SecurityAdmin"));
  db.Connection->ExecuteScript(R"(UPDATE "users" SET "Enabled" = 0 WHERE "UserName" = 'alice')");
  EXPECT_FALSE(db.Manager->HasPermission("Edit")) << "disabling takes effect at once";
}

}  // namespace
