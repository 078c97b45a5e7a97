// The rendering rule of the security settings page's buttons, as the browser receives them:
// one table of selections and switches with the buttons they leave enabled.
#include <gtest/gtest.h>

#include "sec_dlg_fixture.h"

namespace {
using TNames = std::set<std::string>;

// tvUsers:        0 alice, 1 alice/Reports, 2 bob
// tvPermissions:  0 Reports, 1 Export          (tvPermGroups the same)
// tvGroups:       0 Staff, 1 Staff/Reports, 2 Ops
// tvGroupMembers: 0 Staff, 1 Ops, 2 Staff/alice
// tvUserMembers:  0 alice, 1 bob
const TSecurityRows kRows{.Users = {{"alice"}, {"bob"}},
                          .UserPermissions = {{"alice", "Reports"}},
                          .Groups = {{"Staff"}, {"Ops"}},
                          .GroupPermissions = {{"Staff", "Reports"}},
                          .Members = {{"alice", "Staff"}},
                          .Permissions = {{"Reports"}, {"Export"}}};

const TSecDlgSwitches kAllOn{};
const TSecDlgSwitches kAllOff{false, false, false, false, false, false};
const TNames kClose{"btClose", "btCloseGroup", "btCloseMembers"};

TNames With(TNames Names) {
  Names.insert(kClose.begin(), kClose.end());
  return Names;
}

struct TCase {
  const char* What;
  TSecDlgSwitches Switches;
  std::vector<std::pair<std::string, int>> Selection;  // tree, index; clicked when the tree has it
  TNames Enabled;
};

const TCase kCases[] = {
    {"nothing selected", kAllOn, {}, With({"btAddUser", "btAddGroup"})},
    {"nothing selected, all switches off", kAllOff, {}, With({})},
    {"a user", kAllOn, {{"tvUsers", 0}}, With({"btAddUser", "btAddGroup", "btEditUser", "btRemove"})},
    {"a user's permission", kAllOn, {{"tvUsers", 1}},
     With({"btAddUser", "btAddGroup", "btEditUser", "btRemovePermission"})},
    {"a permission only", kAllOn, {{"tvPermissions", 1}}, With({"btAddUser", "btAddGroup"})},
    {"a user and a permission", kAllOn, {{"tvUsers", 2}, {"tvPermissions", 0}},
     With({"btAddUser", "btAddGroup", "btEditUser", "btRemove", "btAddPermisson"})},
    {"a group", kAllOn, {{"tvGroups", 2}}, With({"btAddUser", "btAddGroup", "btEditGroup", "btRemoveGroup"})},
    {"a group's permission and a permission", kAllOn, {{"tvGroups", 1}, {"tvPermGroups", 1}},
     With({"btAddUser", "btAddGroup", "btEditGroup", "btRemovePermGroup", "btAddPermGroup"})},
    {"a permission of the groups tab only", kAllOn, {{"tvPermGroups", 0}}, With({"btAddUser", "btAddGroup"})},
    {"a group member", kAllOn, {{"tvGroupMembers", 2}}, With({"btAddUser", "btAddGroup", "btRemovePermMembers"})},
    {"a group of the membership tab", kAllOn, {{"tvGroupMembers", 0}},
     With({"btAddUser", "btAddGroup", "btRemovePermMembers"})},
    {"a user of the membership tab", kAllOn, {{"tvUserMembers", 1}},
     With({"btAddUser", "btAddGroup", "btRemoveMembers"})},
    {"both membership trees", kAllOn, {{"tvGroupMembers", 1}, {"tvUserMembers", 0}},
     With({"btAddUser", "btAddGroup", "btRemovePermMembers", "btRemoveMembers", "btAddPermMembers"})},
    {"everything selected, all switches off", kAllOff,
     {{"tvUsers", 0}, {"tvPermissions", 0}, {"tvGroups", 0}, {"tvPermGroups", 0}, {"tvGroupMembers", 0},
      {"tvUserMembers", 0}},
     With({"btAddPermisson", "btAddPermGroup", "btRemovePermMembers", "btAddPermMembers"})},
    {"permissions selected, all switches off", kAllOff, {{"tvUsers", 1}, {"tvGroups", 1}},
     With({"btRemovePermission", "btRemovePermGroup"})},
    // Each switch governs its own button only.
    {"user and group, delete-user, edit-group and add-group off", {true, false, true, false, true, false},
     {{"tvUsers", 0}, {"tvGroups", 0}}, With({"btAddUser", "btEditUser", "btRemoveGroup"})},
    // Remove on the Membership tab deletes the user, so delete-user governs it too.
    {"a user of the membership tab, delete-user off", {true, false, true, true, true, true}, {{"tvUserMembers", 0}},
     With({"btAddUser", "btAddGroup"})},
    {"user and group, add-user, edit-user and delete-group off", {false, true, false, true, false, true},
     {{"tvUsers", 0}, {"tvGroups", 0}}, With({"btRemove", "btAddGroup", "btEditGroup"})},
    {"indices at and past the end", kAllOn,
     {{"tvUsers", 3}, {"tvPermissions", 99}, {"tvGroups", 3}, {"tvPermGroups", 2}, {"tvGroupMembers", 3},
      {"tvUserMembers", 2}},
     With({"btAddUser", "btAddGroup"})},
};

TEST(SecDlgRenderRule, ButtonsFollowSelectionAndSwitches) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.What);
    TSecDlgSession s(kRows);
    TSecDlgSwitches sw = c.Switches;
    s.Dialog->CanAddUser = sw.CanAddUser;
    s.Dialog->CanDeleteUser = sw.CanDeleteUser;
    s.Dialog->CanEditUser = sw.CanEditUser;
    s.Dialog->CanAddGroup = sw.CanAddGroup;
    s.Dialog->CanDeleteGroup = sw.CanDeleteGroup;
    s.Dialog->CanEditGroup = sw.CanEditGroup;
    TIWSecDlgForm& page = s.Execute();
    s.Render();
    for (const auto& [name, index] : c.Selection) {
      auto& tree = *As<TIWTreeView>(page.FindComponent(name));
      if (index < tree.Items().Count()) ASSERT_EQ(s.Session.ClickItem(name, index), TEventOutcome::Ran) << name;
      else page.SetSelectionIndex(tree, index);
    }
    EXPECT_EQ(EnabledButtons(s.Render()), c.Enabled);
  }
}

// The switches hold against requests that the browser would not send: the server runs no handler
// of a disabled button, and no tree click for an index the tree does not have.
TEST(SecDlgRenderRule, DisabledButtonsAndMissingItemsTakeNoEvents) {
  TSecDlgSession s(kRows);
  s.Dialog->CanAddUser = s.Dialog->CanDeleteUser = s.Dialog->CanEditUser = false;
  s.Dialog->CanAddGroup = s.Dialog->CanDeleteGroup = s.Dialog->CanEditGroup = false;
  TIWSecDlgForm& page = s.Execute();
  s.Render();
  ASSERT_EQ(s.Session.ClickItem("tvUsers", 0), TEventOutcome::Ran);
  ASSERT_EQ(s.Session.ClickItem("tvGroups", 0), TEventOutcome::Ran);
  s.Render();
  for (const char* button : {"btAddUser", "btEditUser", "btRemove", "btAddGroup", "btEditGroup", "btRemoveGroup"})
    EXPECT_EQ(s.Session.Click(button), TEventOutcome::Ignored) << button;
  EXPECT_EQ(s.Session.ClickItem("tvUsers", 3), TEventOutcome::Ignored);
  EXPECT_EQ(s.Session.ClickItem("tvUsers", -1), TEventOutcome::Ignored);
  EXPECT_EQ(page.SelectionIndex(*page.tvUsers), 0);
}
}  // namespace
