// The default schema: unique names and pairs, and foreign keys that carry deletes and renames
// of users and groups over to their permission and membership rows.
#include <gtest/gtest.h>

#include "core_interface/schema.h"
#include "security_fixture.h"

namespace {

TSecurityRows TwoOfEach() {
  return {.Users = {{.UserName = "alice"}, {.UserName = "bob"}},
          .UserPermissions = {{"alice", "Edit"}, {"bob", "Edit"}},
          .Groups = {{.GroupName = "admins"}, {.GroupName = "staff"}},
          .GroupPermissions = {{"admins", "SecurityAdmin"}, {"staff", "View"}},
          .Members = {{"alice", "admins"}, {"bob", "admins"}, {"alice", "staff"}}};
}

std::vector<TTextRow> All(const TSecurityFixture& Db, const char* Table) {
  return Db.Query(std::string("SELECT * FROM \"") + Table + "\" ORDER BY rowid");
}

// Deletes the row or gives it a new name, through the data set as a page does.
void Change(TkelBindary& Binding, TDataSet& DataSet, const char* Name, const char* Field, const char* NewName) {
  ASSERT_TRUE(Binding.FindRecord(Name));
  if (NewName == nullptr) return DataSet.Delete();
  DataSet.Edit();
  DataSet.FieldByName(Field)->SetAsString(NewName);
  DataSet.Post();
}

TEST(Schema, DeletingOrRenamingAUserCarriesOverToItsRows) {
  {
    TSecurityFixture db(TwoOfEach());
    Change(*db.Manager->UserBindary(), *db.Users, "alice", "UserName", nullptr);
    EXPECT_EQ(All(db, "user_permissions"), (std::vector<TTextRow>{{"bob", "Edit"}}));
    EXPECT_EQ(All(db, "group_members"), (std::vector<TTextRow>{{"bob", "admins"}}));
    EXPECT_FALSE(db.Manager->UserBindary()->UserPermissions()->FindRecord(Variant::Of({"alice", "Edit"})))
        << "the open data set sees the cascade";
  }
  {
    TSecurityFixture db(TwoOfEach());
    Change(*db.Manager->UserBindary(), *db.Users, "alice", "UserName", "alicia");
    EXPECT_EQ(All(db, "user_permissions"), (std::vector<TTextRow>{{"alicia", "Edit"}, {"bob", "Edit"}}));
    EXPECT_EQ(All(db, "group_members"),
              (std::vector<TTextRow>{{"alicia", "admins"}, {"bob", "admins"}, {"alicia", "staff"}}));
    EXPECT_TRUE(db.Manager->GroupBindary()->GroupMembershipBindary()->FindRecord(Variant::Of({"alicia", "staff"})));
  }
}

TEST(Schema, DeletingOrRenamingAGroupCarriesOverToItsRows) {
  {
    TSecurityFixture db(TwoOfEach());
    Change(*db.Manager->GroupBindary(), *db.Groups, "admins", "GroupName", nullptr);
    EXPECT_EQ(All(db, "group_permissions"), (std::vector<TTextRow>{{"staff", "View"}}));
    EXPECT_EQ(All(db, "group_members"), (std::vector<TTextRow>{{"alice", "staff"}}));
  }
  {
    TSecurityFixture db(TwoOfEach());
    Change(*db.Manager->GroupBindary(), *db.Groups, "admins", "GroupName", "root");
    EXPECT_EQ(All(db, "group_permissions"), (std::vector<TTextRow>{{"root", "SecurityAdmin"}, {"staff", "View"}}));
    EXPECT_EQ(All(db, "group_members"),
              (std::vector<TTextRow>{{"alice", "root"}, {"bob", "root"}, {"alice", "staff"}}));
  }
}

TEST(Schema, RefusesDuplicateAndEmptyNamesAndDanglingRows) {
  TSecurityFixture db(TwoOfEach());
  const char* refused[] = {
      R"(INSERT INTO "users" ("UserName") VALUES ('alice'))",
      R"(INSERT INTO "users" ("UserName") VALUES (''))",
      R"(INSERT INTO "users" ("FullName") VALUES ('no name'))",
      R"(INSERT INTO "groups" ("GroupName") VALUES ('admins'))",
      R"(INSERT INTO "groups" ("GroupName") VALUES (''))",
      R"(INSERT INTO "user_permissions" VALUES ('alice', 'Edit'))",
      R"(INSERT INTO "user_permissions" VALUES ('nobody', 'Edit'))",
      R"(INSERT INTO "group_permissions" VALUES ('admins', 'SecurityAdmin'))",
      R"(INSERT INTO "group_permissions" VALUES ('nobody', 'View'))",
      R"(INSERT INTO "group_members" VALUES ('alice', 'admins'))",
      R"(INSERT INTO "group_members" VALUES ('alice', 'nobody'))",
      R"(INSERT INTO "group_members" VALUES ('nobody', 'admins'))",
      R"(INSERT INTO "permissions" ("Permission") VALUES (''))",
  };
  for (const char* sql : refused) EXPECT_THROW(db.Connection->ExecuteScript(sql), EDatabaseError) << sql;
  // A name is unique per form: the same name as a plain permission and as two forms' policies.
  db.Connection->ExecuteScript(R"(INSERT INTO "permissions" ("Permission") VALUES ('p'))");
  db.Connection->ExecuteScript(R"(INSERT INTO "permissions" ("Permission", "FormName") VALUES ('p', 'f1'))");
  db.Connection->ExecuteScript(R"(INSERT INTO "permissions" ("Permission", "FormName") VALUES ('p', 'f2'))");
  EXPECT_THROW(db.Connection->ExecuteScript(R"(INSERT INTO "permissions" ("Permission") VALUES ('p'))"),
               EDatabaseError);
}

TEST(Schema, CreatingItAgainKeepsTheRows) {
  TSecurityFixture db(TwoOfEach());
  CreateSecuritySchema(*db.Connection);
  EXPECT_EQ(All(db, "group_members").size(), 3u);
}

}  // namespace
