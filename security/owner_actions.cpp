#include "security/owner_actions.h"

#include "core_interface/access_bindary.h"
#include "security/security_images.h"
#include "security/tree_items.h"

TIWTreeViewItem& OwnerItem(TIWTreeViewItem& Item) {
  TIWTreeViewItem* owner = &Item;
  while (owner->Parent() != nullptr) owner = owner->Parent();
  return *owner;
}

TIWTreeViewItem* OwnerToEdit(TIWTreeView& Tree, TIWTreeViewItem* Selected) {
  if (Selected != nullptr) Tree.SetSelected(Selected);
  TIWTreeViewItem* item = Tree.Selected();
  if (item == nullptr) return nullptr;
  // The selection index and the highlight stay on the permission item.
  Tree.SetSelected(&OwnerItem(*item));
  return Tree.Selected();
}

void GrantSelectedPermission(const TOwnerTab& Tab) {
  TIWTreeViewItem* permission = Tab.Permissions.Selected();
  if (permission == nullptr || Tab.Tree.Selected() == nullptr) return;
  TIWTreeViewItem& owner = OwnerItem(*Tab.Tree.Selected());
  const std::string& name = ItemPlainText(owner);
  const std::string& granted = ItemPlainText(*permission);
  if (!Tab.Owners.FindRecord(Variant(name)) || !Tab.Rights.GrantPermission(name, granted)) return;
  MakeTreeItem(Tab.Tree, &owner, granted, TItemImages::LeafOnly(kPermissionImageURL));
}

bool RevokePermissionItem(const TOwnerTab& Tab, TIWTreeViewItem& Item) {
  const std::string& owner = ItemPlainText(*Item.Parent());
  if (!Tab.Owners.FindRecord(Variant(owner)) || !Tab.Rights.RevokePermission(owner, ItemPlainText(Item))) return false;
  Tab.Tree.Items().Delete(Item.Index());
  Tab.Tree.SetSelected(nullptr);
  return true;
}

bool DeleteOwnerRecord(TkelBindary& Owners, const std::string& Owner) {
  if (!Owners.FindRecord(Variant(Owner))) return false;
  TDataSet& rows = Owners.OpenDataSet();
  rows.Edit();
  rows.Delete();
  return true;
}

bool RemoveOwner(const TOwnerTab& Tab, const std::string& Owner) {
  const TIWTreeViewItems& items = Tab.Tree.Items();
  for (int i = 0; i < items.Count(); ++i) Tab.Rights.RevokePermission(Owner, ItemPlainText(*items[i]));
  return DeleteOwnerRecord(Tab.Owners, Owner);
}
