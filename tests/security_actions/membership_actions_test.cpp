// The Membership tab's buttons on the security settings page: Add User (to a group), Remove User
// (from a group) and Remove (the user itself).
#include <gtest/gtest.h>

#include "actions_session.h"
#include "security/tree_items.h"

namespace {
using TLines = std::vector<std::string>;

// Add User puts the user selected in tvUserMembers into the selected group, or into the group of a
// selected member item, and appends the member item; for a user who is a member already the core
// answers false and no second item appears.
TEST(MembershipActions, AddUserPutsTheUserIntoTheSelectedGroupOnce) {
  for (const char* selected : {"R&D <lab>", "R&D <lab>/bob"}) {
    SCOPED_TRACE(selected);
    TActionsSession s;
    TIWSecDlgForm& page = s.Open();
    s.Select(*page.tvGroupMembers, selected);
    for (const char* user : {"alice", "bob", "alice"}) {
      s.Select(*page.tvUserMembers, user);
      EXPECT_EQ(s.Click("btAddPermMembers"), TEventOutcome::Ran);
    }
    EXPECT_EQ(Outline(*page.tvGroupMembers), (TLines{"Accounting", "R&D <lab>", "Accounting/alice", "Accounting/bob",
                                                     "R&D <lab>/bob", "R&D <lab>/alice"}));
    EXPECT_EQ(Describe(*page.tvGroupMembers).back(), "tvGroupMembers5|alice|/files/user.gif||");
    EXPECT_EQ(s.Count("group_members", "GroupName = 'R&D <lab>'"), 2);
    EXPECT_EQ(page.SelectionIndex(*page.tvGroupMembers), ItemIndex(*page.tvGroupMembers, selected));
  }
}

// Remove User takes the selected member out of its group and rebuilds the group trees, also when
// the pair is no longer stored; with a group item selected it does nothing.
TEST(MembershipActions, RemoveUserTakesTheMemberOutAndRebuildsEvenWhenThePairIsGone) {
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "pair gone" : "pair stored");
    TActionsSession s;
    TIWSecDlgForm& page = s.Open();
    s.Select(*page.tvGroupMembers, "Accounting/alice");
    if (gone) s.Exec("DELETE FROM group_members WHERE UserName = 'alice'");
    // A rebuilt tree has new items, which a mark on the old one does not reach.
    page.tvGroups->Items()[0]->Tag = kOldItem;
    EXPECT_EQ(s.Click("btRemovePermMembers"), TEventOutcome::Ran);
    EXPECT_EQ(s.Error(), "");
    EXPECT_NE(page.tvGroups->Items()[0]->Tag, kOldItem) << "tvGroups is rebuilt too";
    EXPECT_EQ(Outline(*page.tvGroupMembers), (TLines{"Accounting", "R&D <lab>", "Accounting/bob", "R&D <lab>/bob"}));
    EXPECT_EQ(s.Count("group_members"), 2);
    EXPECT_EQ(page.SelectionIndex(*page.tvGroupMembers), 2) << "the index stays";
  }

  TActionsSession s;
  TIWSecDlgForm& page = s.Open();
  s.Select(*page.tvGroupMembers, "Accounting");
  page.tvGroupMembers->Items()[0]->Tag = kOldItem;
  EXPECT_EQ(s.Click("btRemovePermMembers"), TEventOutcome::Ran);
  EXPECT_EQ(page.tvGroupMembers->Items()[0]->Tag, kOldItem) << "not rebuilt";
  EXPECT_EQ(s.Count("group_members"), 3);
}

// Remove deletes the user record only: no event, no index reset. The user trees lose the user at
// once; tvGroupMembers still lists it under its groups until that tree is next rebuilt, and not
// afterwards. The schema's cascades take the user's assignment and membership rows with it.
TEST(MembershipActions, RemoveDeletesTheUserRecordAndTheGroupTreeFollowsAtItsNextRebuild) {
  TActionsSession s;
  TIWSecDlgForm& page = s.Open();
  s.Select(*page.tvUsers, "alice");
  s.Select(*page.tvUserMembers, "alice");
  EXPECT_EQ(s.Click("btRemoveMembers"), TEventOutcome::Ran);
  EXPECT_EQ(s.Error(), "");
  EXPECT_EQ(s.Count("users", "UserName = 'alice'"), 0);
  EXPECT_EQ(Outline(*page.tvUsers), (TLines{"bob", "bob/ViewReports"}));
  EXPECT_EQ(Outline(*page.tvUserMembers), (TLines{"bob"}));
  EXPECT_EQ(Outline(*page.tvGroupMembers), (TLines{"Accounting", "R&D <lab>", "Accounting/alice", "Accounting/bob",
                                                   "R&D <lab>/bob"}));
  EXPECT_TRUE(s.Events.empty());
  EXPECT_EQ(page.SelectionIndex(*page.tvUserMembers), 0);
  EXPECT_EQ(page.SelectionIndex(*page.tvUsers), 0);
  EXPECT_EQ(s.Count("group_members", "UserName = 'alice'") + s.Count("user_permissions", "UserName = 'alice'"), 0);

  s.Select(*page.tvGroupMembers, "Accounting/bob");
  s.Click("btRemovePermMembers");  // rebuilds the group trees
  EXPECT_EQ(Outline(*page.tvGroupMembers), (TLines{"Accounting", "R&D <lab>", "R&D <lab>/bob"}));
}

// With CanDeleteUser off no path deletes a user: "Remove" on the Membership tab stays disabled
// whatever is selected, a forged click is refused, and the handler called directly is inert.
TEST(MembershipActions, RemoveIsDisabledAndInertWhileCanDeleteUserIsOff) {
  TActionsSession s;
  s.Dialog->CanDeleteUser = false;
  TIWSecDlgForm& page = s.Open();
  EXPECT_FALSE(page.btRemoveMembers->Enabled());
  s.Select(*page.tvUserMembers, "alice");
  EXPECT_FALSE(EnabledButtons(s.Html).contains("btRemoveMembers"));
  EXPECT_EQ(s.Click("btRemoveMembers"), TEventOutcome::Ignored);
  page.btRemoveMembersClick(page.btRemoveMembers);
  EXPECT_EQ(s.Count("users", "UserName = 'alice'"), 1);
  EXPECT_EQ(Outline(*page.tvUserMembers), (TLines{"alice", "bob"}));
}

}  // namespace
