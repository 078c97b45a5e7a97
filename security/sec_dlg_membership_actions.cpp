// The Membership tab's buttons: put a user into a group, take a member out, delete a user.
#include "security/owner_actions.h"
#include "security/security_images.h"
#include "core_interface/security_manager.h"
#include "security/tree_items.h"
#include "security/uIWSecDlgForm.h"

void TIWSecDlgForm::btAddPermMembersClick(TObject*) {
  const TIWTreeViewItem* user = tvUserMembers->Selected();
  if (user == nullptr || tvGroupMembers->Selected() == nullptr) return;
  TIWTreeViewItem& group = OwnerItem(*tvGroupMembers->Selected());
  TkelGroupBindary& groups = *SecurityManager().GroupBindary();
  const std::string& userName = ItemPlainText(*user);
  const std::string& groupName = ItemPlainText(group);
  if (!groups.FindRecord(Variant(groupName)) || !groups.GroupMembershipBindary()->AddMember(userName, groupName)) return;
  MakeTreeItem(*tvGroupMembers, &group, userName, TItemImages::LeafOnly(kUserImageURL));
}

void TIWSecDlgForm::btRemovePermMembersClick(TObject*) {
  const TIWTreeViewItem* member = tvGroupMembers->Selected();
  if (member == nullptr || member->Parent() == nullptr) return;
  SecurityManager().GroupBindary()->GroupMembershipBindary()->RemoveMember(ItemPlainText(*member),
                                                                           ItemPlainText(*member->Parent()));
  RefreshGroups();
  RefreshMembership();
}

// Deletes the user record only: no notification, and the selection indices stay.
void TIWSecDlgForm::btRemoveMembersClick(TObject*) {
  const TIWTreeViewItem* user = tvUserMembers->Selected();
  if (user == nullptr) return;
  if (DeleteOwnerRecord(*SecurityManager().UserBindary(), ItemPlainText(*user))) RefreshUsers();
}
