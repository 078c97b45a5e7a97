// The Groups tab's buttons on the security settings page: Add Group, Edit Group, Add Permisson,
// and the one handler behind "Remove" and "Remove Permission", with the trees, the selection and
// the dialog's group events.
#include <gtest/gtest.h>

#include "actions_session.h"
#include "security/tree_items.h"

namespace {
using TLines = std::vector<std::string>;

// OK on the edit-group page rebuilds the group and membership trees and reports the group as
// added or edited. Edit Group through a permission item edits that permission's group; a renamed
// group keeps its permissions and members (the schema's cascades).
TEST(GroupActions, AddAndEditRebuildTheTreesAndReportTheGroup) {
  TActionsSession s;
  TIWSecDlgForm& page = s.Open();
  s.Click("btAddGroup");
  s.Click("cbOK", GroupValues("Ops", "Operations"));
  EXPECT_EQ(s.Error(), "");
  EXPECT_EQ(s.Stored("groups", "GroupDescription", "GroupName = 'Ops'"), "Operations");
  EXPECT_EQ(Outline(*page.tvGroups), (TLines{"Accounting", "Accounting/ViewReports", "Accounting/EditCustomers",
                                             "R&D <lab>", "Ops"}));

  s.Select(*page.tvGroups, "Accounting/EditCustomers");
  s.Click("btEditGroup");
  const TIWEditGroupForm& edit = s.Active<TIWEditGroupForm>();
  EXPECT_EQ(edit.edGroupName->DataField(), "GroupName");
  EXPECT_NE(OpeningTag(s.Html, "edGroupName").find("value=\"Accounting\""), std::string::npos);
  EXPECT_NE(OpeningTag(s.Html, "edGroupDescription").find("value=\"The books\""), std::string::npos);
  s.Click("cbOK", GroupValues("Finance", "The books"));
  EXPECT_EQ(s.Error(), "");
  EXPECT_EQ(Outline(*page.tvGroups),
            (TLines{"Finance", "Finance/ViewReports", "Finance/EditCustomers", "R&D <lab>", "Ops"}));
  EXPECT_EQ(Outline(*page.tvGroupMembers),
            (TLines{"Finance", "R&D <lab>", "Ops", "Finance/alice", "Finance/bob", "R&D <lab>/bob"}));
  EXPECT_EQ(page.SelectionIndex(*page.tvGroups), 2) << "the indices stay";

  s.Select(*page.tvGroups, "R&D <lab>");
  s.Click("btEditGroup");
  s.Click("cbOK", GroupValues("R&D <lab>", "Research"));  // unchanged: still posted and reported
  EXPECT_EQ(s.Events, (TLines{"GroupAdded Ops", "GroupEdited Finance", "GroupEdited R&D <lab>"}));
}

// What "Remove" or "Remove Permission" does with an item of tvGroups selected.
struct TRemoved {
  TLines Groups;        // tvGroups afterwards
  TLines GroupMembers;  // tvGroupMembers afterwards
  int GroupRows, AssignmentRows, MemberRows;
  TLines Events;
  int Index;  // of tvGroups
};

TRemoved RemoveWith(const char* Button, const char* Selected) {
  TActionsSession s;
  TIWSecDlgForm& page = s.Open();
  s.Select(*page.tvGroups, Selected);
  // The render rule enables only one of the two buttons for a selection; both run one handler.
  auto* button = As<TIWButton>(page.FindComponent(Button));
  button->OnClick(button);
  return {Outline(*page.tvGroups), Outline(*page.tvGroupMembers), s.Count("groups"), s.Count("group_permissions"),
          s.Count("group_members"), s.Events, page.SelectionIndex(*page.tvGroups)};
}

TEST(GroupActions, RemoveAndRemovePermissionDoTheSameForTheSameSelection) {
  for (const char* selected : {"Accounting", "Accounting/ViewReports"}) {
    SCOPED_TRACE(selected);
    const TRemoved remove = RemoveWith("btRemoveGroup", selected);
    const TRemoved removePermission = RemoveWith("btRemovePermGroup", selected);
    EXPECT_EQ(remove.Groups, removePermission.Groups);
    EXPECT_EQ(remove.GroupMembers, removePermission.GroupMembers);
    EXPECT_EQ(std::vector<int>({remove.GroupRows, remove.AssignmentRows, remove.MemberRows, remove.Index}),
              std::vector<int>({removePermission.GroupRows, removePermission.AssignmentRows,
                                removePermission.MemberRows, removePermission.Index}));
    EXPECT_EQ(remove.Events, removePermission.Events);
    EXPECT_EQ(remove.Index, -1);
  }
  const TRemoved permission = RemoveWith("btRemovePermGroup", "Accounting/ViewReports");
  EXPECT_EQ(permission.Groups, (TLines{"Accounting", "Accounting/EditCustomers", "R&D <lab>"}));
  EXPECT_EQ(permission.AssignmentRows, 1);
  EXPECT_EQ(permission.GroupRows, 2);
  EXPECT_TRUE(permission.Events.empty());
}

// Removing a group revokes the assignments the tree shows for it first, then deletes the record
// and reports it (by then both are gone), resets the selection and rebuilds the group and
// membership trees. With the record gone meanwhile it still revokes, resets and rebuilds, but
// deletes and reports nothing. Keyless tables keep what refers to a vanished group, so the
// revoking shows, and the group's membership rows stay: the page deletes none.
TEST(GroupActions, RemoveGroupRevokesFirstThenDeletesReportsAndRebuilds) {
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "record gone" : "record present");
    TLooseDatabase loose;
    TActionsSession s(SampleRows(), loose.File.Path());
    std::vector<int> atEvent;
    s.Dialog->OnGroupDeleted = [&](TObject*, const std::string& Name) {
      atEvent = {s.Count("group_permissions", "GroupName = '" + Name + "'"), s.Count("groups", "GroupName = '" + Name + "'")};
    };
    TIWSecDlgForm& page = s.Open();
    s.Select(*page.tvGroupMembers, "Accounting/bob");
    s.Select(*page.tvGroups, "Accounting");
    if (gone) s.Exec("DELETE FROM groups WHERE GroupName = 'Accounting'");
    EXPECT_EQ(s.Click("btRemoveGroup"), TEventOutcome::Ran);
    EXPECT_EQ(s.Error(), "");
    EXPECT_EQ(atEvent, gone ? std::vector<int>{} : (std::vector<int>{0, 0}));
    EXPECT_EQ(s.Count("group_permissions"), 0);
    EXPECT_EQ(s.Count("groups"), 1);
    EXPECT_EQ(s.Count("group_members", "GroupName = 'Accounting'"), 2);
    EXPECT_EQ(page.SelectionIndex(*page.tvGroups), -1);
    EXPECT_EQ(Outline(*page.tvGroups), (TLines{"R&D <lab>"}));
    EXPECT_EQ(Outline(*page.tvGroupMembers), (TLines{"R&D <lab>", "R&D <lab>/bob"}));
    EXPECT_EQ(page.SelectionIndex(*page.tvGroupMembers), 3) << "only the index of tvGroups is reset";
  }
}

// Edit Group through a permission item, then Cancel (or a group that FindRecord no longer finds),
// leaves every selection where it was: "Remove Permission", enabled by the index, then takes that
// permission, never the group, even with CanDeleteGroup off. Keyless tables let the group's row go
// while its assignments stay.
TEST(GroupActions, EditGroupThenRemovePermissionTakesThePermissionNotTheGroup) {
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "group record gone" : "cancelled");
    TLooseDatabase loose;
    TActionsSession s(SampleRows(), loose.File.Path());
    s.Dialog->CanDeleteGroup = false;
    TIWSecDlgForm& page = s.Open();
    s.Select(*page.tvGroups, "Accounting/ViewReports");
    TIWTreeViewItem* permission = page.tvGroups->Selected();
    if (gone) s.Exec("DELETE FROM groups WHERE GroupName = 'Accounting'");
    EXPECT_EQ(s.Click("btEditGroup"), TEventOutcome::Ran);
    if (!gone) {
      ASSERT_NE(s.Session.ActiveForm(), s.Page);
      s.Click("btCancel", GroupValues("Accounting", "The books"));
    }
    EXPECT_EQ(s.Session.ActiveForm(), s.Page);
    EXPECT_EQ(page.tvGroups->Selected(), permission);
    EXPECT_EQ(page.SelectionIndex(*page.tvGroups), 1);
    ASSERT_TRUE(EnabledButtons(s.Html).contains("btRemovePermGroup"));
    EXPECT_FALSE(EnabledButtons(s.Html).contains("btRemoveGroup"));

    EXPECT_EQ(s.Click("btRemovePermGroup"), TEventOutcome::Ran);
    EXPECT_EQ(s.Count("groups", "GroupName = 'Accounting'"), gone ? 0 : 1);
    EXPECT_EQ(s.Count("group_permissions", "GroupName = 'Accounting' AND Permission = 'ViewReports'"), gone ? 1 : 0);
    EXPECT_EQ(s.Count("group_permissions", "GroupName = 'Accounting' AND Permission = 'EditCustomers'"), 1);
    EXPECT_TRUE(s.Events.empty());
  }
}

// With CanDeleteGroup off the group branch of the shared handler is inert, whichever way it is
// reached: the button stays disabled and a direct call deletes nothing.
TEST(GroupActions, RemoveGroupIsInertWhileCanDeleteGroupIsOff) {
  TActionsSession s;
  s.Dialog->CanDeleteGroup = false;
  TIWSecDlgForm& page = s.Open();
  s.Select(*page.tvGroups, "Accounting");
  EXPECT_FALSE(EnabledButtons(s.Html).contains("btRemoveGroup"));
  EXPECT_EQ(s.Click("btRemoveGroup"), TEventOutcome::Ignored);
  page.btRemovePermGroupClick(page.btRemovePermGroup);
  EXPECT_EQ(s.Count("groups", "GroupName = 'Accounting'"), 1);
  EXPECT_EQ(s.Count("group_permissions", "GroupName = 'Accounting'"), 2);
  EXPECT_TRUE(s.Events.empty());
}

// Add Permisson gives the permission selected in tvPermGroups to the selected group, or to the
// group of a selected permission item, once.
TEST(GroupActions, AddPermissonGrantsToTheSelectedGroupOnce) {
  for (const char* selected : {"Accounting", "Accounting/EditCustomers"}) {
    SCOPED_TRACE(selected);
    TActionsSession s;
    TIWSecDlgForm& page = s.Open();
    s.Select(*page.tvGroups, selected);
    for (const char* permission : {"SecurityAdmin", "ViewReports", "SecurityAdmin"}) {
      s.Select(*page.tvPermGroups, permission);
      EXPECT_EQ(s.Click("btAddPermGroup"), TEventOutcome::Ran);
    }
    EXPECT_EQ(Outline(*page.tvGroups), (TLines{"Accounting", "Accounting/ViewReports", "Accounting/EditCustomers",
                                               "R&D <lab>", "Accounting/SecurityAdmin"}));
    EXPECT_EQ(Describe(*page.tvGroups).back(), "tvGroups4|SecurityAdmin|/files/permission.gif||");
    EXPECT_EQ(s.Count("group_permissions", "GroupName = 'Accounting'"), 3);
    EXPECT_EQ(page.SelectionIndex(*page.tvGroups), ItemIndex(*page.tvGroups, selected));
  }
}

}  // namespace
