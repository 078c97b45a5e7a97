// The core on both back ends from one table of cases: signing in and its stamps, rights through
// groups, the pair tables' answers, the schema's cascades and refusals, and what another
// application server stores, seen at the next lookup.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <utility>

#include "core_interface/schema.h"
#include "pg_server.h"
#include "rtl/datetime.h"
#include "security_fixture.h"
#include "temp_database.h"

namespace {
enum class TBackend { SQLite, PostgreSQL };

TSecurityRows People() {
  return {.Users = {{"alice", "secret"}, {"bob", "pw"}, {"carol", "x", "Carol", false}},
          .UserPermissions = {{"alice", "Edit"}},
          .Groups = {{.GroupName = "admins"}, {.GroupName = "staff"}},
          .GroupPermissions = {{"admins", "SecurityAdmin"}},
          .Members = {{"alice", "staff"}, {"bob", "admins"}}};
}

class CoreBackendTest : public testing::TestWithParam<TBackend> {
 protected:
  void SetUp() override {
    if (GetParam() == TBackend::SQLite) {
      FName = FFile.Path();
      return;
    }
    TPgTestServer* server = TPgTestServer::Instance();
    if (server == nullptr) GTEST_SKIP() << "PostgreSQL is not installed";
    FName = server->NewDatabase();
  }
  // The database as application server N sees it: on PostgreSQL each server has its own pool and
  // snapshots.
  std::string Database(int Server = 0) const {
    return GetParam() == TBackend::SQLite ? FName : FName + " application_name=server" + std::to_string(Server);
  }
  std::unique_ptr<TSecurityFixture> Fixture(const TSecurityRows& Rows = {}, int Server = 0) const {
    return std::make_unique<TSecurityFixture>(Rows, Database(Server));
  }

 private:
  TTempDatabase FFile;
  std::string FName;
};
}  // namespace

TEST_P(CoreBackendTest, LoginRefusesUnknownWrongAndDisabledAlikeAndStampsSuccess) {
  auto db = Fixture(People());
  EXPECT_FALSE(db->Manager->Login("alice", "wrong"));
  EXPECT_FALSE(db->Manager->Login("nobody", "secret"));
  EXPECT_FALSE(db->Manager->Login("carol", "x")) << "disabled";
  const std::string hash = db->Query(R"(SELECT "Password" FROM "users" WHERE "UserName" = 'alice')").at(0).at(0);
  EXPECT_TRUE(hash.starts_with("$argon2id$")) << hash;
  ASSERT_TRUE(db->Manager->Login("alice", "secret"));
  ASSERT_TRUE(db->Manager->Login("alice", "secret"));
  const TTextRow row = db->Query(R"(SELECT "AccessCount", "LastAccess", "Password" FROM "users" WHERE "UserName" = 'alice')").at(0);
  EXPECT_EQ(row[0], "2");
  EXPECT_EQ(row[1], DateToISO(Date()));
  EXPECT_EQ(row[2], hash) << "signing in keeps the hash";
}

// Two servers sign one user in at once: the other's stamp lands between this sign-in's read of
// the row and its write. The write is refused as stale, and taken again on the row as it now
// stands, unless the account changed meanwhile in what signing in checks.
TEST_P(CoreBackendTest, ASignInWhoseRowAnotherSignInStampedFirstStampsItAgain) {
  auto one = Fixture(People());
  auto two = Fixture({}, 1);
  TDataSet& users = one->Manager->UserBindary()->OpenDataSet();
  for (const bool disableMeanwhile : {false, true}) {
    bool interleaved = false;
    const int handle = users.SubscribeBeforePost([&](TDataSet*) {
      if (std::exchange(interleaved, true)) return;
      EXPECT_TRUE(two->Manager->Login("alice", "secret"));
      if (disableMeanwhile) two->Execute(R"(UPDATE "users" SET "Enabled" = FALSE WHERE "UserName" = 'alice')");
    });
    EXPECT_EQ(one->Manager->Login("alice", "secret"), !disableMeanwhile) << disableMeanwhile;
    users.UnsubscribeBeforePost(handle);
    EXPECT_TRUE(interleaved);
    EXPECT_EQ(one->Manager->CurrentUserName(), disableMeanwhile ? "" : "alice");
    EXPECT_EQ(one->Query(R"(SELECT "AccessCount" FROM "users" WHERE "UserName" = 'alice')"),
              (std::vector<TTextRow>{{disableMeanwhile ? "3" : "2"}}))
        << "both stamps are kept";
  }
}

TEST_P(CoreBackendTest, PairTablesAnswerWhetherTheyChangedAndStoreOneRowPerPair) {
  auto db = Fixture(People());
  TkelUserAccessBindary& rights = *db->Manager->UserBindary()->UserPermissions();
  TkelGroupMembershipBindary& members = *db->Manager->GroupBindary()->GroupMembershipBindary();
  EXPECT_FALSE(rights.GrantPermission("alice", "Edit"));
  EXPECT_TRUE(rights.GrantPermission("alice", "View"));
  EXPECT_FALSE(rights.RevokePermission("bob", "Edit"));
  EXPECT_TRUE(rights.RevokePermission("alice", "Edit"));
  EXPECT_FALSE(members.AddMember("bob", "admins"));
  EXPECT_TRUE(members.AddMember("carol", "staff"));
  EXPECT_EQ(db->Query(R"(SELECT "UserName", "Permission" FROM "user_permissions" ORDER BY rowid)"),
            (std::vector<TTextRow>{{"alice", "View"}}));
  EXPECT_EQ(db->Query(R"(SELECT "UserName", "GroupName" FROM "group_members" ORDER BY rowid)"),
            (std::vector<TTextRow>{{"alice", "staff"}, {"bob", "admins"}, {"carol", "staff"}}));
}

TEST_P(CoreBackendTest, RenamingOrDeletingAUserOrGroupCarriesOverToItsRows) {
  auto db = Fixture(People());
  TkelUserBindary& users = *db->Manager->UserBindary();
  ASSERT_TRUE(users.FindRecord("alice"));
  TDataSet& rows = *users.DataSource()->DataSet();
  rows.Edit();
  rows.FieldByName("UserName")->SetAsString("alicia");
  rows.Post();
  EXPECT_EQ(db->Query(R"(SELECT "UserName" FROM "user_permissions" ORDER BY rowid)"), (std::vector<TTextRow>{{"alicia"}}));
  EXPECT_TRUE(db->Manager->GroupBindary()->GroupMembershipBindary()->FindRecord(Variant::Of({"alicia", "staff"})))
      << "the open data set sees the cascade";
  ASSERT_TRUE(db->Manager->GroupBindary()->FindRecord("admins"));
  db->dsGroups->DataSet()->Delete();
  EXPECT_EQ(db->Query(R"(SELECT "GroupName" FROM "group_permissions")"), std::vector<TTextRow>{});
  EXPECT_EQ(db->Query(R"(SELECT "UserName", "GroupName" FROM "group_members" ORDER BY rowid)"),
            (std::vector<TTextRow>{{"alicia", "staff"}}));
}

TEST_P(CoreBackendTest, TheSchemaRefusesDuplicateAndEmptyNamesAndDanglingRows) {
  auto db = Fixture(People());
  const char* refused[] = {
      R"(INSERT INTO "users" ("UserName") VALUES ('alice'))",
      R"(INSERT INTO "users" ("UserName") VALUES (''))",
      R"(INSERT INTO "users" ("FullName") VALUES ('no name'))",
      R"(INSERT INTO "groups" ("GroupName") VALUES (''))",
      R"(INSERT INTO "user_permissions" ("UserName", "Permission") VALUES ('alice', 'Edit'))",
      R"(INSERT INTO "user_permissions" ("UserName", "Permission") VALUES ('nobody', 'Edit'))",
      R"(INSERT INTO "group_members" ("UserName", "GroupName") VALUES ('alice', 'nobody'))",
      R"(INSERT INTO "permissions" ("Permission") VALUES (''))",
  };
  for (const char* sql : refused) EXPECT_THROW(db->Execute(sql), EDatabaseError) << sql;
  db->Execute(R"(INSERT INTO "permissions" ("Permission", "FormName") VALUES ('p', 'f1'))");
  EXPECT_THROW(db->Execute(R"(INSERT INTO "permissions" ("Permission", "FormName") VALUES ('p', 'f1'))"), EDatabaseError);
  // Creating the schema again keeps the rows.
  if (db->PgConnection != nullptr) CreateSecuritySchema(*db->PgConnection);
  else CreateSecuritySchema(*db->Connection);
  EXPECT_EQ(db->Query(R"(SELECT COUNT(*) FROM "users")"), (std::vector<TTextRow>{{"3"}}));
}

// Names are refused as they would show: identical in the trees to another name, or hiding a
// control character; the rules hold on every path through the core and in a new database's
// tables, and a row stored before them stays readable and editable in its other columns.
TEST_P(CoreBackendTest, NamesWithControlCharactersOuterBlanksOrBeyondTheFieldSizeAreRefused) {
  auto db = Fixture(People());
  const std::string blank = "A user name cannot begin or end with a blank.";
  const std::string control = "A user name cannot contain control characters such as tabs or line breaks.";
  const std::pair<std::string, std::string> refused[] = {
      {" dave", blank},  {"dave ", blank},    {"da\tve", control}, {"da\nve", control},
      {"da\x7fve", control}, {"da\xc2\x85ve", control}, {std::string(65, 'd'), "A user name can be at most 64 characters long."}};
  TkelUserBindary& users = *db->Manager->UserBindary();
  TDataSet& userRows = users.OpenDataSet();
  for (const auto& [name, message] : refused) {
    try {
      users.StoreRow(true, [&userRows, &typed = name] { userRows.FieldByName("UserName")->SetAsString(typed); });
      ADD_FAILURE() << "stored: " << name;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message) << name;
    }
    EXPECT_THROW(db->Execute("INSERT INTO \"users\" (\"UserName\") VALUES ('" + name + "')"), EDatabaseError) << name;
  }
  // Every binding keeps the rules for each name it stores.
  auto raises = [](const std::function<void()>& Store, const std::string& Start) {
    try {
      Store();
      ADD_FAILURE() << "stored";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().starts_with(Start)) << e.Message();
    }
  };
  raises([&] { db->Manager->UserBindary()->UserPermissions()->GrantPermission("alice", "Edit "); }, "A permission name");
  raises([&] { db->Manager->GroupBindary()->GroupPermissions()->GrantPermission("staff", "\tEdit"); }, "A permission name");
  raises([&] { db->Manager->GroupBindary()->GroupMembershipBindary()->AddMember("alice", "staff "); }, "A group name");
  TDataSet& groupRows = db->Manager->GroupBindary()->OpenDataSet();
  raises([&] { db->Manager->GroupBindary()->StoreRow(true, [&] { groupRows.FieldByName("GroupName")->SetAsString(" ops"); }); },
         "A group name");
  // The length counts characters: 64 of two bytes each fit, on both back ends.
  std::string wide;
  for (int i = 0; i < 64; ++i) wide += "\xc3\xa9";
  users.StoreRow(true, [&] { userRows.FieldByName("UserName")->SetAsString(wide); });
  EXPECT_TRUE(users.FindRecord(wide));

  // A row stored before the rules: read, edited in another column, refused only a new bad name.
  if (db->PgConnection != nullptr) db->Execute(R"(ALTER TABLE "users" DROP CONSTRAINT "users_UserName_check")");
  db->Execute(std::string(db->PgConnection != nullptr ? "" : "PRAGMA ignore_check_constraints = ON;") +
              R"(INSERT INTO "users" ("UserName") VALUES (' old'))");
  ASSERT_TRUE(users.FindRecord(" old"));
  users.StoreRow(false, [&] { userRows.FieldByName("FullName")->SetAsString("Old Timer"); });
  EXPECT_EQ(db->Query(R"(SELECT "FullName" FROM "users" WHERE "UserName" = ' old')"), (std::vector<TTextRow>{{"Old Timer"}}));
  raises([&] { users.StoreRow(false, [&] { userRows.FieldByName("UserName")->SetAsString(" older"); }); }, "A user name");
}

TEST_P(CoreBackendTest, WhatAnotherServerStoresIsSeenAtTheNextLookup) {
  auto one = Fixture(People());
  auto two = Fixture({}, 1);
  ASSERT_TRUE(two->Manager->Login("bob", "pw"));
  EXPECT_TRUE(two->Manager->HasPermission("SecurityAdmin")) << "through the group admins";
  EXPECT_FALSE(two->Manager->UserBindary()->FindRecord("dave"));
  one->Insert({.Users = {{.UserName = "dave"}}});
  EXPECT_TRUE(two->Manager->UserBindary()->FindRecord("dave"));
  ASSERT_TRUE(one->Manager->GroupBindary()->GroupMembershipBindary()->RemoveMember("bob", "admins"));
  EXPECT_FALSE(two->Manager->HasPermission("SecurityAdmin")) << "refused at the next check";
  // A grant that another process commits: on SQLite through a handle that is none of this
  // process's, so only the file's own change counter tells.
  const std::string grant = R"(INSERT INTO "user_permissions" ("UserName", "Permission") VALUES ('bob', 'SecurityAdmin'))";
  if (GetParam() == TBackend::SQLite) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Database().c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, grant.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
  } else {
    one->Execute(grant);
  }
  EXPECT_TRUE(two->Manager->HasPermission("SecurityAdmin")) << "granted directly";
  const std::vector<TkelEffectivePermission> held = two->Manager->EffectivePermissions("bob");
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].Sources, (TkelAccessSources{true, {}}));
}

TEST_P(CoreBackendTest, StoringAPolicyReplacesTheRowOfTheSameNameAndForm) {
  auto db = Fixture(People());
  TkelPermissionBindary& permissions = *db->Manager->PermissionBindary();
  permissions.StorePolicy("Edit", "a,b", "MainForm", 1);
  permissions.StorePolicy("Edit", "c", "MainForm", 2);
  permissions.StorePolicy("Edit", "d", "OtherForm", 1);
  EXPECT_EQ(db->Query(R"(SELECT "Permission", "Items", "FormName", "Action" FROM "permissions" ORDER BY rowid)"),
            (std::vector<TTextRow>{{"Edit", "c", "MainForm", "2"}, {"Edit", "d", "OtherForm", "1"}}));
}

INSTANTIATE_TEST_SUITE_P(Backends, CoreBackendTest, testing::Values(TBackend::SQLite, TBackend::PostgreSQL),
                         [](const testing::TestParamInfo<TBackend>& Info) {
                           return Info.param == TBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });
