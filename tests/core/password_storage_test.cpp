// Passwords are stored only as salted Argon2id hashes, whichever path writes them.
#include <gtest/gtest.h>

#include <algorithm>

#include "core_interface/password_hash.h"
#include "security_fixture.h"
#include "temp_database.h"

namespace {

std::string StoredHash(const TSecurityFixture& Db, const std::string& UserName) {
  return Db.Query("SELECT \"Password\" FROM \"users\" WHERE \"UserName\" = '" + UserName + "'").at(0).at(0);
}

// Types Password into the users data set as a data-aware edit does and posts.
void TypePassword(TSecurityFixture& Db, const std::string& UserName, const std::string& Password) {
  Db.Users->Open();
  Db.Users->First();
  if (Db.Users->Locate("UserName", UserName)) {
    Db.Users->Edit();
  } else {
    Db.Users->Append();
    Db.Users->FieldByName("UserName")->SetAsString(UserName);
  }
  Db.Users->FieldByName("Password")->SetAsString(Password);
  Db.Users->Post();
}

TEST(PasswordHash, IsASaltedArgon2idHash) {
  const std::string a = HashPassword("correct horse");
  const std::string b = HashPassword("correct horse");
  EXPECT_TRUE(a.starts_with("$argon2id$v=19$m=65536,t=2,p=1$")) << a;
  EXPECT_NE(a, b);
  EXPECT_TRUE(VerifyPassword(a, "correct horse"));
  EXPECT_TRUE(VerifyPassword(b, "correct horse"));
  EXPECT_FALSE(VerifyPassword(a, "correct horse "));
  EXPECT_FALSE(VerifyPassword("", ""));
  EXPECT_FALSE(VerifyPassword("correct horse", "correct horse")) << "a clear text is no hash";
}

TEST(PasswordHook, AnyPasswordTypedIntoTheUsersDataSetIsStoredHashed) {
  TSecurityFixture db({.Users = {{"alice", "secret"}}});
  TypePassword(db, "dave", "typed-for-new");
  EXPECT_TRUE(VerifyPassword(StoredHash(db, "dave"), "typed-for-new"));
  TypePassword(db, "alice", "typed-for-old");
  EXPECT_TRUE(VerifyPassword(StoredHash(db, "alice"), "typed-for-old"));
}

TEST(PasswordHook, AnEmptyOrUntouchedPasswordKeepsTheStoredHash) {
  TSecurityFixture db({.Users = {{"alice", "secret"}}});
  const std::string hash = StoredHash(db, "alice");
  TypePassword(db, "alice", "");
  EXPECT_EQ(StoredHash(db, "alice"), hash);
  TypePassword(db, "alice", hash);  // the stored value written back as it was
  EXPECT_EQ(StoredHash(db, "alice"), hash);
  ASSERT_TRUE(db.Manager->UserBindary()->FindRecord("alice"));
  db.Users->Edit();
  db.Users->FieldByName("FullName")->SetAsString("Alice");
  db.Users->Post();
  EXPECT_EQ(StoredHash(db, "alice"), hash);
  EXPECT_TRUE(db.Manager->Login("alice", "secret"));
}

TEST(PasswordHook, RunsAfterAnEarlierSubscriberAndLeavesWithTheManager) {
  TSecurityFixture db;
  db.Manager->UserBindary()->SetDataSource(nullptr);  // takes the step off
  int earlier = 0;
  db.Users->SubscribeBeforePost([&](TDataSet* Rows) {
    ++earlier;
    EXPECT_FALSE(Rows->FieldByName("Password")->AsString().starts_with("$argon2id$")) << "not hashed yet";
  });
  db.Manager->UserBindary()->SetDataSource(db.dsUsers);
  TypePassword(db, "dave", "First-str0ng-pw");
  EXPECT_EQ(earlier, 1);
  EXPECT_TRUE(VerifyPassword(StoredHash(db, "dave"), "First-str0ng-pw"));

  delete db.Manager;  // the data set outlives the manager and keeps only the earlier subscriber
  TypePassword(db, "erin", "Second-str0ng-pw");
  EXPECT_EQ(earlier, 2);
  EXPECT_EQ(StoredHash(db, "erin"), "Second-str0ng-pw");
}

TEST(PasswordHook, FollowsTheUsersDataSourceToAnotherDataSet) {
  TSecurityFixture db({.Users = {{"alice", "secret"}}});
  TSQLiteTable other(nullptr);
  other.SetConnection(db.Connection);
  other.SetTableName("users");
  db.dsUsers->SetDataSet(&other);
  ASSERT_TRUE(db.Manager->Login("alice", "secret"));  // reaching the data set moves the step along
  other.Edit();
  other.FieldByName("Password")->SetAsString("Moved-str0ng-pw");
  other.Post();
  EXPECT_TRUE(VerifyPassword(StoredHash(db, "alice"), "Moved-str0ng-pw"));
  // The former data set no longer carries the step: what it posts is stored as it stands.
  db.Users->Open();
  ASSERT_TRUE(db.Users->Locate("UserName", Variant("alice")));
  db.Users->Edit();
  db.Users->FieldByName("Password")->SetAsString("Unhooked-str0ng-pw");
  db.Users->Post();
  EXPECT_EQ(StoredHash(db, "alice"), "Unhooked-str0ng-pw");
}

TEST(PasswordStorage, NoClearPasswordReachesTheDatabaseFiles) {
  const std::string secrets[] = {"Initial-Secret-1", "Changed-Secret-2", "Typed-Secret-3", "Typed-Secret-4"};
  TTempDatabase file;
  auto contains = [&](const std::string& text) {
    const std::vector<char> bytes = file.ReadAllBytes();
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
  };
  {
    TSecurityFixture db({.Users = {{"alice", secrets[0]}}}, file.Path());
    ASSERT_TRUE(db.Manager->Login("alice", secrets[0]));
    db.Manager->ModifyPassword(secrets[1]);
    ASSERT_TRUE(db.Manager->CheckCurrentPassword(secrets[1]));
    TypePassword(db, "dave-the-new-user", secrets[2]);
    TypePassword(db, "alice", secrets[3]);
    ASSERT_TRUE(db.Manager->Login("alice", secrets[3]));
    ASSERT_TRUE(contains("dave-the-new-user")) << "the scan reads the rows (the -wal file while open)";
    for (const std::string& secret : secrets) EXPECT_FALSE(contains(secret)) << secret << " while open";
  }
  ASSERT_TRUE(contains("dave-the-new-user"));
  for (const std::string& secret : secrets) EXPECT_FALSE(contains(secret)) << secret << " after closing";
}

}  // namespace
