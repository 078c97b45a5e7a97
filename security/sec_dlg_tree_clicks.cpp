// The six trees' item clicks on the security settings page: each moves its own tree's selection.
#include "security/tree_items.h"
#include "security/uIWSecDlgForm.h"

void TIWSecDlgForm::SelectClicked(TIWTreeView& Tree, TIWTreeViewItem* Item) {
  SelectTreeItem(Tree, FSelection[TreeSlot(Tree)], *Item);
}

void TIWSecDlgForm::tvUsersTreeItemClick(TObject*, TIWTreeViewItem* Item) { SelectClicked(*tvUsers, Item); }

void TIWSecDlgForm::tvPermissionsTreeItemClick(TObject*, TIWTreeViewItem* Item) { SelectClicked(*tvPermissions, Item); }

void TIWSecDlgForm::tvGroupsTreeItemClick(TObject*, TIWTreeViewItem* Item) { SelectClicked(*tvGroups, Item); }

void TIWSecDlgForm::tvPermGroupsTreeItemClick(TObject*, TIWTreeViewItem* Item) { SelectClicked(*tvPermGroups, Item); }

void TIWSecDlgForm::tvGroupMembersTreeItemClick(TObject*, TIWTreeViewItem* Item) {
  SelectClicked(*tvGroupMembers, Item);
}

void TIWSecDlgForm::tvUserMembersTreeItemClick(TObject*, TIWTreeViewItem* Item) { SelectClicked(*tvUserMembers, Item); }
