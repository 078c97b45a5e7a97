// The four procedures that rebuild the security settings page's trees from the data sets.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "security/owner_trees.h"
#include "core_interface/security_manager.h"
#include "security/uIWSecDlgForm.h"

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

// Every group item is paired with every user item, in that order, and gets the user as a member
// when the membership rows hold the pair. The rows are read once (seeing every stored change, as
// a lookup by pair would); each group's members come from the data set's index and are matched to
// the user items by name, so the fill costs the memberships, not groups x users lookups.
void TIWSecDlgForm::RefreshMembership() {
  TkelGroupMembershipBindary& members = *SecurityManager().GroupBindary()->GroupMembershipBindary();
  TDataSet& rows = members.OpenDataSet();
  TField& userField = *rows.FieldByName(members.UserNameField());
  const std::string& groupField = members.GroupNameField();
  rows.FieldByName(groupField);
  rows.First();
  // User item indices by plain text; two user rows of one name give two items.
  std::unordered_map<std::string, std::vector<int>> userItems;
  const TIWTreeViewItems& users = tvUserMembers->Items();
  for (int u = 0; u < users.Count(); ++u) userItems[ItemPlainText(*users[u])].push_back(u);
  const TItemImages images = TItemImages::LeafOnly(kUserImageURL);
  // The groups only: the member items added below are not visited.
  const int groups = tvGroupMembers->Items().Count();
  for (int g = 0; g < groups; ++g) {
    TIWTreeViewItem* group = tvGroupMembers->Items()[g];
    std::unordered_set<std::string> seen;
    std::vector<int> memberItems;
    for (int record : rows.RecordsWithValue(groupField, ItemPlainText(*group))) {
      rows.SetRecNo(record);
      auto found = userItems.find(userField.AsString());
      if (found != userItems.end() && seen.insert(found->first).second)
        memberItems.insert(memberItems.end(), found->second.begin(), found->second.end());
    }
    std::sort(memberItems.begin(), memberItems.end());
    for (int u : memberItems) MakeTreeItem(*tvGroupMembers, group, ItemPlainText(*users[u]), images);
  }
}
