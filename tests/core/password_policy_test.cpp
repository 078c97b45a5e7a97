// The password policy: its rules and messages as a table, then the same rules where passwords are
// stored (the password step under every path) and at sign-in (told, never which rule).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core_interface/password_hash.h"
#include "core_interface/password_policy.h"
#include "security_fixture.h"

namespace {

struct TPolicyCase {
  const char* UserName;
  std::string Password;
  std::optional<std::string> Message;  // nothing: accepted
};

TEST(PasswordPolicy, EachRuleRefusesWithItsOwnPlainMessage) {
  const TkelPasswordPolicy policy;
  const TPolicyCase cases[] = {
      {"alice", "", "The new password must not be empty."},
      {"alice", "x7#kQ9!", "The password must have at least 8 characters."},
      {"alice", std::string(257, 'q') + "Z9", "The password must have at most 256 characters."},
      {"alice", "ALICE-in-W0nderl4nd!", "The password must not contain the user name."},
      {"alice", "password", "This password is too common; choose another."},
      {"alice", "qwertyuiop", "This password is too common; choose another."},
      {"alice", "Summer2024!", "This password is too common; choose another."},
      {"alice", "x7#kQ9!p", std::nullopt},
      {"alice", "correct horse battery staple", std::nullopt},
      // Characters, not bytes: eight accented letters are eight characters.
      {"alice", "\xc3\xa9t\xc3\xa9-\xc3\xa0-R\xc3\xa9v\xc3\xa9", std::nullopt},
      {"bob", "x7#kQ9!", "The password must have at least 8 characters."},
  };
  for (const TPolicyCase& c : cases) {
    SCOPED_TRACE(c.Password);
    EXPECT_EQ(policy.Breach(c.UserName, c.Password), c.Message);
  }
}

TEST(PasswordPolicy, EachRuleCanBeTightenedOrRelaxed) {
  TkelPasswordPolicy policy;
  policy.SetMinLength(12);
  EXPECT_EQ(policy.Breach("alice", "x7#kQ9!pZ"), "The password must have at least 12 characters.");
  policy.SetMinLength(4);
  policy.SetMinStrengthBits(0);
  EXPECT_EQ(policy.Breach("alice", "pass"), std::nullopt);
  policy.SetRejectUserName(false);
  EXPECT_EQ(policy.Breach("alice", "alice-x7#kQ9"), std::nullopt);
  policy.SetMaxLength(10);
  EXPECT_EQ(policy.Breach("alice", "x7#kQ9!pZ-long"), "The password must have at most 10 characters.");
  policy.SetMinStrengthBits(60);
  EXPECT_EQ(policy.Breach("alice", "x7#kQ9!p"), "This password is too common; choose another.");
}

TEST(PasswordPolicy, TheStepRefusesABreachingPasswordOnEveryWriteAndKeepsWhatWasTyped) {
  TSecurityFixture db({.Users = {{"alice", "Str0ng-enough-pw"}}});
  // A new user through the data set, as the edit-user page posts it.
  db.Users->Open();
  db.Users->Append();
  db.Users->FieldByName("UserName")->SetAsString("dave");
  db.Users->FieldByName("Password")->SetAsString("dave1234");
  try {
    db.Users->Post();
    FAIL() << "posted";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "The password must not contain the user name.");
  }
  EXPECT_EQ(db.Users->State(), dsInsert);
  EXPECT_EQ(db.Users->FieldByName("UserName")->AsString(), "dave");
  db.Users->Cancel();
  EXPECT_EQ(db.Query("SELECT COUNT(*) FROM \"users\"").at(0).at(0), "1");

  // The signed-in user's own change.
  ASSERT_TRUE(db.Manager->Login("alice", "Str0ng-enough-pw"));
  EXPECT_FALSE(db.Manager->PasswordNeedsChange());
  try {
    db.Manager->ModifyPassword("password1");
    FAIL() << "stored";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "This password is too common; choose another.");
  }
  try {
    db.Manager->ModifyPassword("");
    FAIL() << "an empty password stored";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "The new password must not be empty.");
  }
  EXPECT_TRUE(db.Manager->Login("alice", "Str0ng-enough-pw")) << "the stored password is unchanged";
  db.Manager->ModifyPassword("An0ther-str0ng-one");
  EXPECT_TRUE(db.Manager->Login("alice", "An0ther-str0ng-one"));
}

TEST(PasswordPolicy, AStoredPasswordThatBreaksThePolicySignsInAndIsToldToBeChanged) {
  TSecurityFixture db({.Users = {{"alice", "alice"}, {"bob", "Str0ng-enough-pw"}}});
  ASSERT_TRUE(db.Manager->Login("alice", "alice"));
  EXPECT_TRUE(db.Manager->PasswordNeedsChange());
  db.Manager->ModifyPassword("Alic3s-new-pass!");
  EXPECT_FALSE(db.Manager->PasswordNeedsChange());
  ASSERT_TRUE(db.Manager->Login("bob", "Str0ng-enough-pw"));
  EXPECT_FALSE(db.Manager->PasswordNeedsChange());
  EXPECT_FALSE(db.Manager->Login("bob", "wrong"));
  EXPECT_FALSE(db.Manager->PasswordNeedsChange());
}

}  // namespace
