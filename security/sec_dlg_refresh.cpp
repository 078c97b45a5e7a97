// The four procedures that rebuild the security settings page's trees from the data sets.
#include "owner_trees.h"
#include "security_manager.h"
#include "uIWSecDlgForm.h"

void TIWSecDlgForm::RefreshUsers() {
  TkelUserBindary& users = *SecurityManager().UserBindary();
  FillOwnerTrees({.Owners = users,
                  .NameField = users.UserNameField(),
                  .Rights = *users.UserPermissions(),
                  .Tree = *tvUsers,
                  .TreeImages = TItemImages::All(kUserImageURL),
                  .Flat = *tvUserMembers,
                  .FlatImages = TItemImages::LeafOnly(kUserImageURL)});
}

void TIWSecDlgForm::RefreshGroups() {
  TkelGroupBindary& groups = *SecurityManager().GroupBindary();
  FillOwnerTrees({.Owners = groups,
                  .NameField = groups.GroupNameField(),
                  .Rights = *groups.GroupPermissions(),
                  .Tree = *tvGroups,
                  .TreeImages = TItemImages::All(kGroupsImageURL),
                  .Flat = *tvGroupMembers,
                  .FlatImages = TItemImages::All(kGroupsImageURL)});
}

void TIWSecDlgForm::RefreshPermissions() {
  tvPermissions->Items().Clear();
  tvPermGroups->Items().Clear();
  TkelPermissionBindary& permissions = *SecurityManager().PermissionBindary();
  TDataSet& rows = permissions.OpenDataSet();
  const TField& name = *rows.FieldByName(permissions.KeyField());
  const TItemImages images = TItemImages::LeafOnly(kPermissionImageURL);
  for (rows.First(); !rows.Eof(); rows.Next()) {
    const std::string text = name.AsString();
    MakeTreeItem(*tvPermissions, nullptr, text, images);
    MakeTreeItem(*tvPermGroups, nullptr, text, images);
  }
}

void TIWSecDlgForm::RefreshMembership() {
  TkelGroupMembershipBindary& members = *SecurityManager().GroupBindary()->GroupMembershipBindary();
  const TIWTreeViewItems& users = tvUserMembers->Items();
  const TItemImages images = TItemImages::LeafOnly(kUserImageURL);
  // The groups only: the member items added below are not visited.
  const int groups = tvGroupMembers->Items().Count();
  for (int g = 0; g < groups; ++g) {
    TIWTreeViewItem* group = tvGroupMembers->Items()[g];
    const std::string& groupName = ItemPlainText(*group);
    for (int u = 0; u < users.Count(); ++u) {
      const std::string& user = ItemPlainText(*users[u]);
      if (members.FindRecord(Variant::Of({user, groupName})))
        MakeTreeItem(*tvGroupMembers, group, user, images);
    }
  }
}
