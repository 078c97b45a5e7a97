// The Users tab's five buttons on the security settings page: Add User with its default stamps,
// Edit User, Remove User, Add Permisson and Remove Permission, with the trees, the selection and
// the dialog's user events.
#include <gtest/gtest.h>

#include <regex>

#include "actions_session.h"
#include "rtl/datetime.h"
#include "security/tree_items.h"

namespace {
using TLines = std::vector<std::string>;

// Add User on users tables with and without the optional columns, and with columns the binding
// leaves unnamed: only a column that is named and exists is stamped.
TEST(UserActions, AddUserStampsOnlyTheNamedColumnsTheTableHas) {
  const std::string today = DateToISO(Date());
  const struct {
    const char* Table;  // "" keeps the default schema
    std::vector<const char*> Unnamed;
    std::vector<std::pair<const char*, std::string>> Stored;  // column, pattern of its stored text
  } cases[] = {
      {"", {}, {{"AccessCount", "0"}, {"CreatedDate", today}, {"CreatedTime", "\\d\\d:\\d\\d:\\d\\d"}, {"Enabled", "1"}}},
      {"UserName TEXT NOT NULL UNIQUE, Password TEXT", {}, {}},
      {"UserName TEXT NOT NULL UNIQUE, Password TEXT, AccessCount INTEGER, Enabled INTEGER",
       {},
       {{"AccessCount", "0"}, {"Enabled", "1"}}},
      {"", {"CreatedDate", "CreatedTime"}, {{"AccessCount", "0"}, {"CreatedDate", ""}, {"CreatedTime", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Table) + (c.Unnamed.empty() ? "" : ", some columns unnamed"));
    TActionsSession s;
    if (*c.Table != '\0') s.Db.Connection->ExecuteScript(std::string("DROP TABLE users; CREATE TABLE users (") + c.Table + ")");
    TkelUserBindary& users = *s.Db.Manager->UserBindary();
    for (const std::string column : c.Unnamed) {
      if (column == "CreatedDate") users.SetCreatedDateField("");
      if (column == "CreatedTime") users.SetCreatedTimeField("");
    }
    s.Open();
    EXPECT_EQ(s.Click("btAddUser"), TEventOutcome::Ran);
    ASSERT_EQ(s.Error(), "");
    const bool dated = *c.Table == '\0' && c.Unnamed.empty();
    EXPECT_EQ(TextAfter(s.Html, "lbCreatedDate"), dated ? today : "") << "the label shows the ISO date";
    s.Click("cbOK", UserValues("dave", "", "Pw-str0ng-1", "Pw-str0ng-1"));
    ASSERT_EQ(s.Error(), "");
    for (const auto& [column, pattern] : c.Stored) {
      const std::string stored = s.Stored("users", column, "UserName = 'dave'");
      EXPECT_TRUE(std::regex_match(stored, std::regex(pattern))) << column << " = " << stored;
    }
    EXPECT_EQ(s.Events, (TLines{"UserAdded dave"}));
  }
}

// OK on the edit-user page posts, then the settings page rebuilds its user and membership trees
// from the data and reports the name as stored; a renamed user's permissions and memberships
// follow it (the schema's cascades). The selection indices stay where they were.
TEST(UserActions, OkRebuildsTheTreesAndReportsTheAddedOrEditedUser) {
  TActionsSession s;
  TIWSecDlgForm& page = s.Open();
  s.Click("btAddUser");
  s.Click("cbOK", UserValues("dave", "Dave Dent", "Pw-str0ng-1", "Pw-str0ng-1"));
  EXPECT_EQ(Outline(*page.tvUsers),
            (TLines{"alice", "alice/ViewReports", "alice/EditCustomers", "bob", "bob/ViewReports", "dave"}));
  EXPECT_EQ(Outline(*page.tvUserMembers), (TLines{"alice", "bob", "dave"}));

  s.Select(*page.tvUsers, "alice");
  s.Click("btEditUser");
  s.Click("cbOK", UserValues("alicia", "Alice Archer"));
  EXPECT_EQ(Outline(*page.tvUsers),
            (TLines{"alicia", "alicia/ViewReports", "alicia/EditCustomers", "bob", "bob/ViewReports", "dave"}));
  EXPECT_EQ(Outline(*page.tvGroupMembers), (TLines{"Accounting", "R&D <lab>", "Accounting/alicia", "Accounting/bob",
                                                   "R&D <lab>/bob"}));
  EXPECT_EQ(page.SelectionIndex(*page.tvUsers), 0);

  s.Select(*page.tvUsers, "bob/ViewReports");
  s.Click("btEditUser");
  s.Click("cbOK", UserValues("bob", "Bob Baker"));  // unchanged: still posted and reported
  EXPECT_EQ(s.Error(), "");
  EXPECT_EQ(s.Events, (TLines{"UserAdded dave", "UserEdited alicia", "UserEdited bob"}));
  EXPECT_EQ(page.SelectionIndex(*page.tvUsers), 4);
}

// Edit User with a permission item selected opens the page on that permission's user and leaves
// the user item as the tree's selected item behind the permission's index; Remove Permission,
// enabled by the index, then takes the permission the index designates (the highlighted one).
TEST(UserActions, EditThroughAPermissionItemEditsItsUserAndRemovePermissionThenTakesThatPermission) {
  TActionsSession s;
  TIWSecDlgForm& page = s.Open();
  s.Select(*page.tvUsers, "alice/EditCustomers");
  s.Click("btEditUser");
  EXPECT_NE(OpeningTag(s.Html, "edUserName").find("value=\"alice\""), std::string::npos);
  s.Click("btCancel");
  EXPECT_EQ(page.tvUsers->Selected(), page.tvUsers->Items()[0]);
  EXPECT_EQ(page.SelectionIndex(*page.tvUsers), 2);
  EXPECT_EQ(OpeningTag(s.Html, "btRemovePermission").find(" disabled"), std::string::npos);

  EXPECT_EQ(s.Click("btRemovePermission"), TEventOutcome::Ran);
  EXPECT_EQ(Outline(*page.tvUsers), (TLines{"alice", "alice/ViewReports", "bob", "bob/ViewReports"}));
  EXPECT_EQ(s.Count("user_permissions", "UserName = 'alice' AND Permission = 'EditCustomers'"), 0);
  EXPECT_EQ(s.Count("user_permissions"), 2);
  EXPECT_EQ(page.SelectionIndex(*page.tvUsers), -1);
  EXPECT_NE(OpeningTag(s.Html, "btRemovePermission").find(" disabled"), std::string::npos);
}

// Remove User takes every assignment the tree shows for the user, deletes the record, reports it,
// resets the tree's selection and rebuilds the user trees. With the record gone meanwhile it
// still revokes, resets and rebuilds, but deletes and reports nothing. Keyless tables keep the
// assignment rows of a vanished user, so the revoking shows; memberships are left alone.
TEST(UserActions, RemoveUserRevokesDeletesReportsAndRebuildsAlsoWhenTheRecordIsGone) {
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "record gone" : "record present");
    TLooseDatabase loose;
    TActionsSession s(SampleRows(), loose.File.Path());
    TIWSecDlgForm& page = s.Open();
    s.Select(*page.tvUsers, "alice");
    if (gone) s.Exec("DELETE FROM users WHERE UserName = 'alice'");
    EXPECT_EQ(s.Click("btRemove"), TEventOutcome::Ran);
    EXPECT_EQ(s.Error(), "");
    EXPECT_EQ(s.Count("user_permissions", "UserName = 'alice'"), 0);
    EXPECT_EQ(s.Count("user_permissions", "UserName = 'bob'"), 1);
    EXPECT_EQ(s.Count("users", "UserName = 'alice'"), 0);
    EXPECT_EQ(s.Count("users"), 1);
    EXPECT_EQ(s.Count("group_members", "UserName = 'alice'"), 1);
    EXPECT_EQ(s.Events, gone ? TLines{} : TLines{"UserDeleted alice"});
    EXPECT_EQ(page.SelectionIndex(*page.tvUsers), -1);
    EXPECT_EQ(Outline(*page.tvUsers), (TLines{"bob", "bob/ViewReports"}));
    EXPECT_EQ(Outline(*page.tvUserMembers), (TLines{"bob"}));
  }
}

// With a permission item selected the render rule disables Remove User; the handler itself, run
// anyway, changes nothing: no revoke, no delete, no rebuild, no event.
TEST(UserActions, RemoveUserWithAPermissionItemSelectedDoesNothing) {
  TActionsSession s;
  TIWSecDlgForm& page = s.Open();
  s.Select(*page.tvUsers, "alice/ViewReports");
  EXPECT_EQ(s.Click("btRemove"), TEventOutcome::Ignored);
  page.tvUsers->Items()[0]->Tag = kOldItem;
  page.btRemoveClick(page.btRemove);
  EXPECT_EQ(page.tvUsers->Items()[0]->Tag, kOldItem) << "not rebuilt";
  EXPECT_EQ(s.Count("user_permissions"), 3);
  EXPECT_EQ(s.Count("users"), 2);
  EXPECT_EQ(page.SelectionIndex(*page.tvUsers), 1);
  EXPECT_TRUE(s.Events.empty());
}

// Add Permisson gives the permission selected in tvPermissions to the user selected in tvUsers,
// or to the user of a selected permission item, and appends the item at the end of the tree's
// list; a second grant of the same pair adds nothing.
TEST(UserActions, AddPermissonGrantsToTheSelectedUserOnce) {
  for (const char* selected : {"bob", "bob/ViewReports"}) {
    SCOPED_TRACE(selected);
    TActionsSession s;
    TIWSecDlgForm& page = s.Open();
    s.Select(*page.tvUsers, selected);
    s.Select(*page.tvPermissions, "SecurityAdmin");
    for (int click = 0; click < 2; ++click) EXPECT_EQ(s.Click("btAddPermisson"), TEventOutcome::Ran);
    EXPECT_EQ(Outline(*page.tvUsers), (TLines{"alice", "alice/ViewReports", "alice/EditCustomers", "bob",
                                              "bob/ViewReports", "bob/SecurityAdmin"}));
    EXPECT_EQ(Describe(*page.tvUsers).back(), "tvUsers5|SecurityAdmin|/files/permission.gif||");
    EXPECT_EQ(s.Count("user_permissions", "UserName = 'bob' AND Permission = 'SecurityAdmin'"), 1);
    EXPECT_EQ(page.SelectionIndex(*page.tvUsers), ItemIndex(*page.tvUsers, selected));
    EXPECT_TRUE(s.Events.empty());
    // After the next rebuild it stands among bob's permissions.
    page.RefreshUsers();
    EXPECT_EQ(Outline(*page.tvUsers).back(), "bob/SecurityAdmin");
  }
}

// Remove Permission takes just the selected item and its assignment: the user's other
// permissions, the users and the other trees stay.
TEST(UserActions, RemovePermissionTakesOnlyThatItemAndAssignment) {
  TActionsSession s;
  TIWSecDlgForm& page = s.Open();
  const TLines groups = Outline(*page.tvGroups), members = Outline(*page.tvGroupMembers);
  s.Select(*page.tvUsers, "alice/ViewReports");
  EXPECT_EQ(s.Click("btRemovePermission"), TEventOutcome::Ran);
  EXPECT_EQ(Outline(*page.tvUsers), (TLines{"alice", "alice/EditCustomers", "bob", "bob/ViewReports"}));
  EXPECT_EQ(s.Count("user_permissions", "UserName = 'alice'"), 1);
  EXPECT_EQ(s.Count("user_permissions", "UserName = 'bob' AND Permission = 'ViewReports'"), 1);
  EXPECT_EQ(s.Count("users"), 2);
  EXPECT_EQ(page.SelectionIndex(*page.tvUsers), -1);
  EXPECT_EQ(page.tvUsers->Selected(), nullptr);
  EXPECT_EQ(Outline(*page.tvGroups), groups);
  EXPECT_EQ(Outline(*page.tvGroupMembers), members);
  EXPECT_EQ(Outline(*page.tvPermissions), (TLines{"SecurityAdmin", "ViewReports", "EditCustomers"}));
}

// An edit page that cannot be prepared is not shown: the error is reported on the settings page,
// which stays active, and neither a page nor a half-made record is left behind.
TEST(UserActions, AddUserThatCannotBePreparedShowsNoEditPage) {
  const struct {
    const char* Case;
    std::function<void(TActionsSession&)> Break;
    const char* Message;
  } cases[] = {
      {"the users source lost its data set", [](TActionsSession& s) { s.Db.dsUsers->SetDataSet(nullptr); }, ""},
      {"a pending change that the table refuses",
       [](TActionsSession& s) {
         s.Db.Users->First();
         s.Db.Users->Edit();
         s.Db.Users->FieldByName("UserName")->SetAsString("bob");
       },
       "A user named &#39;bob&#39; already exists."},
      {"a stamp that its column cannot take",
       [](TActionsSession& s) { s.Db.Manager->UserBindary()->SetCreatedDateField("Enabled"); }, "boolean"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TActionsSession s;
    TIWSecDlgForm& page = s.Open();
    c.Break(s);
    s.Click("btAddUser");
    EXPECT_NE(s.Error(), "");
    EXPECT_NE(s.Error().find(c.Message), std::string::npos) << s.Error();
    EXPECT_EQ(s.Session.ActiveForm(), &page);
    EXPECT_EQ(s.Session.App().FormCount(), 1);
    EXPECT_EQ(s.Db.Users->State(), dsBrowse);
    EXPECT_EQ(s.Count("users"), 2);
  }
}

}  // namespace
