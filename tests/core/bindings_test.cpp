// The bindings: lookups, the pair tables' answers, column and wiring errors, removal of data
// sources and wiring by a stored layout.
#include <gtest/gtest.h>

#include <functional>

#include "security_fixture.h"
#include "temp_database.h"
#include "rtl/stream.h"

namespace {

TSecurityRows PeopleAndGroups() {
  return {.Users = {{.UserName = "alice"}, {.UserName = "bob"}, {.UserName = "carol"}},
          .UserPermissions = {{"alice", "Edit"}},
          .Groups = {{.GroupName = "admins"}, {.GroupName = "staff"}},
          .GroupPermissions = {{"admins", "SecurityAdmin"}},
          .Members = {{"alice", "staff"}, {"bob", "admins"}, {"alice", "admins"}}};
}

std::string Text(TDataSet* DataSet, const char* Field) { return DataSet->FieldByName(Field)->AsString(); }

TEST(FindRecord, PositionsTheDataSetOnTheRowOfTheExactName) {
  TSecurityFixture db(PeopleAndGroups());
  TkelUserBindary* users = db.Manager->UserBindary();
  ASSERT_TRUE(users->FindRecord("bob"));  // opens the closed data set
  EXPECT_EQ(Text(db.Users, "UserName"), "bob");
  EXPECT_FALSE(users->FindRecord("Bob"));
  EXPECT_FALSE(users->FindRecord("nobody"));
  EXPECT_EQ(Text(db.Users, "UserName"), "bob") << "a miss leaves the position alone";
  ASSERT_TRUE(db.Manager->GroupBindary()->FindRecord("staff"));
  EXPECT_EQ(Text(db.Groups, "GroupName"), "staff");
}

TEST(FindRecord, TakesAUserAndGroupPairOnTheMembershipBinding) {
  TSecurityFixture db(PeopleAndGroups());
  TkelGroupMembershipBindary* members = db.Manager->GroupBindary()->GroupMembershipBindary();
  ASSERT_TRUE(members->FindRecord(Variant::Of({"alice", "admins"})));
  EXPECT_EQ(db.GroupMembers->RecNo(), 2);
  EXPECT_FALSE(members->FindRecord(Variant::Of({"bob", "staff"})));
  EXPECT_THROW(members->FindRecord("alice"), Exception);
}

TEST(FindRecord, SeesRowsStoredByAnotherConnection) {
  TTempDatabase file;
  TSecurityFixture db(PeopleAndGroups(), file.Path());
  TSecurityFixture other({}, file.Path());
  ASSERT_FALSE(db.Manager->UserBindary()->FindRecord("dave"));
  other.Insert({.Users = {{.UserName = "dave"}}});
  EXPECT_TRUE(db.Manager->UserBindary()->FindRecord("dave"));
}

// One operation on the pair tables, its answer and the table's rows afterwards.
struct TPairCase {
  const char* Name;
  std::function<bool(TkelSecurityManager&)> Run;
  bool Answer;
  const char* Table;
  std::vector<TTextRow> Rows;
};

class PairTables : public testing::TestWithParam<TPairCase> {};

TEST_P(PairTables, AnswerAndStoredRows) {
  const TPairCase& c = GetParam();
  TSecurityFixture db(PeopleAndGroups());
  EXPECT_EQ(c.Run(*db.Manager), c.Answer);
  EXPECT_EQ(db.Query(std::string("SELECT * FROM \"") + c.Table + "\" ORDER BY rowid"), c.Rows);
}

TkelUserAccessBindary& UserPerms(TkelSecurityManager& m) { return *m.UserBindary()->UserPermissions(); }
TkelGroupAccessBindary& GroupPerms(TkelSecurityManager& m) { return *m.GroupBindary()->GroupPermissions(); }
TkelGroupMembershipBindary& Members(TkelSecurityManager& m) { return *m.GroupBindary()->GroupMembershipBindary(); }

INSTANTIATE_TEST_SUITE_P(
    Bindings, PairTables,
    testing::Values(
        TPairCase{"GrantNew", [](auto& m) { return UserPerms(m).GrantPermission("alice", "View"); }, true,
                  "user_permissions", {{"alice", "Edit"}, {"alice", "View"}}},
        TPairCase{"GrantStored", [](auto& m) { return UserPerms(m).GrantPermission("alice", "Edit"); }, false,
                  "user_permissions", {{"alice", "Edit"}}},
        TPairCase{"GrantToAnotherOwner", [](auto& m) { return UserPerms(m).GrantPermission("bob", "Edit"); }, true,
                  "user_permissions", {{"alice", "Edit"}, {"bob", "Edit"}}},
        TPairCase{"RevokeStored", [](auto& m) { return UserPerms(m).RevokePermission("alice", "Edit"); }, true,
                  "user_permissions", {}},
        TPairCase{"RevokeUnstored", [](auto& m) { return UserPerms(m).RevokePermission("alice", "View"); }, false,
                  "user_permissions", {{"alice", "Edit"}}},
        TPairCase{"RevokeOtherOwners", [](auto& m) { return UserPerms(m).RevokePermission("bob", "Edit"); }, false,
                  "user_permissions", {{"alice", "Edit"}}},
        TPairCase{"GroupGrantNew", [](auto& m) { return GroupPerms(m).GrantPermission("staff", "SecurityAdmin"); },
                  true, "group_permissions", {{"admins", "SecurityAdmin"}, {"staff", "SecurityAdmin"}}},
        TPairCase{"GroupGrantStored", [](auto& m) { return GroupPerms(m).GrantPermission("admins", "SecurityAdmin"); },
                  false, "group_permissions", {{"admins", "SecurityAdmin"}}},
        TPairCase{"GroupRevokeStored", [](auto& m) { return GroupPerms(m).RevokePermission("admins", "SecurityAdmin"); },
                  true, "group_permissions", {}},
        TPairCase{"AddNewMember", [](auto& m) { return Members(m).AddMember("carol", "staff"); }, true,
                  "group_members", {{"alice", "staff"}, {"bob", "admins"}, {"alice", "admins"}, {"carol", "staff"}}},
        TPairCase{"AddMemberAgain", [](auto& m) { return Members(m).AddMember("bob", "admins"); }, false,
                  "group_members", {{"alice", "staff"}, {"bob", "admins"}, {"alice", "admins"}}},
        TPairCase{"RemoveMember", [](auto& m) { return Members(m).RemoveMember("alice", "admins"); }, true,
                  "group_members", {{"alice", "staff"}, {"bob", "admins"}}},
        TPairCase{"RemoveNonMember", [](auto& m) { return Members(m).RemoveMember("carol", "admins"); }, false,
                  "group_members", {{"alice", "staff"}, {"bob", "admins"}, {"alice", "admins"}}}),
    [](const testing::TestParamInfo<TPairCase>& test) { return std::string(test.param.Name); });

TEST(PairTables, ARefusedRowRaisesAndLeavesTheDataSetBrowsing) {
  TSecurityFixture db(PeopleAndGroups());
  EXPECT_THROW(UserPerms(*db.Manager).GrantPermission("nobody", "Edit"), EDatabaseError);  // no such user
  EXPECT_EQ(db.UserPermissions->TDataSet::State(), dsBrowse);  // TSQLiteTable::State hides it
  EXPECT_TRUE(UserPerms(*db.Manager).GrantPermission("carol", "Edit")) << "the data set is usable again";
  EXPECT_EQ(db.Query("SELECT COUNT(*) FROM \"user_permissions\" WHERE \"UserName\" = 'nobody'"), (std::vector<TTextRow>{{"0"}}));
}

TEST(Bindings, AFieldThatNamesNoColumnRaisesAtFirstUse) {
  struct TCase {
    std::function<void(TkelSecurityManager&)> Misname;
    std::function<void(TkelSecurityManager&)> Use;
    const char* Message;
  };
  const std::vector<TCase> cases = {
      {[](auto& m) { m.UserBindary()->SetUserNameField("Login"); },
       [](auto& m) { m.UserBindary()->FindRecord("alice"); }, "Field 'Login' not found"},
      {[](auto& m) { UserPerms(m).SetPermissionField("Right"); },
       [](auto& m) { UserPerms(m).GrantPermission("alice", "View"); }, "Field 'Right' not found"},
      {[](auto& m) { Members(m).SetGroupNameField("Team"); },
       [](auto& m) { Members(m).RemoveMember("alice", "staff"); }, "Field 'Team' not found"},
      {[](auto& m) { m.PermissionBindary()->SetItemField("Components"); },
       [](auto& m) { m.PermissionBindary()->StorePolicy("p", "a", "frm", 0); }, "Field 'Components' not found"},
      {[](auto& m) { m.UserBindary()->SetPasswordField("Secret"); },
       [](auto& m) { m.Login("alice", "x"); }, "Field 'Secret' not found"},
      {[](auto& m) { m.UserBindary()->SetEnabledField("Active"); },
       [](auto& m) { m.Login("nobody", "x"); }, "Field 'Active' not found"},
  };
  for (const TCase& c : cases) {
    TSecurityFixture db(PeopleAndGroups());
    c.Misname(*db.Manager);  // setting the name checks nothing
    try {
      c.Use(*db.Manager);
      ADD_FAILURE() << "no error for " << c.Message;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

TEST(Bindings, AnUnwiredBindingSaysWhatIsMissing) {
  TkelSecurityManager manager(nullptr);
  TkelGroupAccessBindary& perms = GroupPerms(manager);
  try {
    perms.GrantPermission("admins", "x");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "You must specify a DataSource for the SecurityManager's GroupBindary.GroupPermissions.");
  }
  TDataSource source(nullptr);
  perms.SetDataSource(&source);
  try {
    perms.RevokePermission("admins", "x");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "You must specify a DataSet for the DataSource of the SecurityManager's GroupBindary.GroupPermissions.");
  }
}

TEST(Bindings, RemovingADataSourceClearsTheBindingsThatUseIt) {
  TSecurityFixture db(PeopleAndGroups());
  delete db.dsGroupMembers;  // a sibling of the manager
  EXPECT_EQ(Members(*db.Manager).DataSource(), nullptr);
  EXPECT_EQ(db.Manager->GroupBindary()->DataSource(), db.dsGroups);

  TComponent elsewhere(nullptr);  // a data source of another owner: the guarded reference reads null all the same
  auto* source = new TDataSource(&elsewhere);
  source->SetDataSet(db.Permissions);
  db.Manager->PermissionBindary()->SetDataSource(source);
  delete source;
  EXPECT_EQ(db.Manager->PermissionBindary()->DataSource(), nullptr);
  EXPECT_THROW(db.Manager->PermissionBindary()->FindRecord("x"), Exception);
}

TEST(Bindings, AStoredLayoutWiresEveryBindingByDataSourceName) {
  TSecurityFixture db(PeopleAndGroups());
  delete db.Manager;
  // dsLayoutUsers gets its data set after the manager's reference is resolved: the password
  // hook goes on at Loaded.
  ReadComponentText(R"(object Root: TComponent
  object SecMan: TkelSecurityManager
    UserBindary.DataSource = dsLayoutUsers
    UserBindary.UserPermissions.DataSource = dsUserPermissions
    GroupBindary.DataSource = dsGroups
    GroupBindary.GroupPermissions.DataSource = dsGroupPermissions
    GroupBindary.GroupMembershipBindary.DataSource = dsGroupMembers
    PermissionBindary.DataSource = dsPermissions
    PermissionBindary.ItemField = 'Items'
  end
  object dsLayoutUsers: TDataSource
    DataSet = tblUsers
  end
end
)",
                    *db.Root);
  auto* manager = As<TkelSecurityManager>(db.Root->FindComponent("SecMan"));
  EXPECT_EQ(manager->UserBindary()->DataSource(), db.Root->FindComponent("dsLayoutUsers"));
  EXPECT_EQ(manager->UserBindary()->UserPermissions()->DataSource(), db.dsUserPermissions);
  EXPECT_EQ(manager->GroupBindary()->DataSource(), db.dsGroups);
  EXPECT_EQ(GroupPerms(*manager).DataSource(), db.dsGroupPermissions);
  EXPECT_EQ(Members(*manager).DataSource(), db.dsGroupMembers);
  EXPECT_EQ(manager->PermissionBindary()->DataSource(), db.dsPermissions);
  EXPECT_TRUE(Members(*manager).AddMember("carol", "admins"));
  ASSERT_TRUE(manager->UserBindary()->FindRecord("carol"));
  db.Users->Edit();
  db.Users->FieldByName("Password")->SetAsString("Typed-str0ng-pw");
  db.Users->Post();
  EXPECT_TRUE(db.Users->FieldByName("Password")->AsString().starts_with("$argon2id$"));

  // Written back: the references, and no column name, since every one is the default.
  const std::string written = WriteComponentText(*db.Root);
  EXPECT_NE(written.find("GroupBindary.GroupMembershipBindary.DataSource = dsGroupMembers"), std::string::npos);
  EXPECT_EQ(written.find("Field ="), std::string::npos) << written;
  EXPECT_EQ(written.find("Version"), std::string::npos);
}

TEST(Bindings, OwnersNameTheEnclosingObject) {
  TkelSecurityManager manager(nullptr);
  EXPECT_EQ(manager.UserBindary()->GetOwner(), &manager);
  EXPECT_EQ(manager.UserBindary()->UserPermissions()->GetOwner(), manager.UserBindary());
  EXPECT_EQ(Members(manager).GetOwner(), manager.GroupBindary());
  EXPECT_EQ(Members(manager).Path(), "GroupBindary.GroupMembershipBindary");
  EXPECT_EQ(manager.Version(), "2.4.0.0");
}

}  // namespace
