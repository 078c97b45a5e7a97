// The Groups tab's buttons: add, edit and remove a group, give and take a group's permission.
#include "security/owner_actions.h"
#include "core_interface/security_manager.h"
#include "security/tree_items.h"
#include "security/uIWSecDlgForm.h"

namespace {
TOwnerTab GroupsTab(TIWSecDlgForm& Page) {
  TkelGroupBindary& groups = *Page.SecurityManager().GroupBindary();
  return {.Owners = groups, .Rights = *groups.GroupPermissions(), .Tree = *Page.tvGroups, .Permissions = *Page.tvPermGroups};
}

// A new edit-group page bound to the page's groups, reporting back to the page.
TIWEditGroupForm& EditGroupPage(TIWSecDlgForm& Page) {
  auto& edit = CreateBoundPage<TIWEditGroupForm>(*Page.SecurityManager().GroupBindary());
  edit.OnChange = [&Page](TObject* Sender, const std::string& GroupName) {
    Page.RefreshFromGroupSubForm(Sender, GroupName);
  };
  return edit;
}
}  // namespace

void TIWSecDlgForm::btAddGroupClick(TObject*) {
  EditGroupPage(*this).ShowOnRecord([&](TDataSet& rows) {
    rows.Append();
    SetGroupState(groupAdd);
  });
}

// A selected permission item stands for its group, as on the Users tab.
void TIWSecDlgForm::btEditGroupClick(TObject*) {
  const TIWTreeViewItem* group = OwnerToEdit(*tvGroups, SelectedItem(*tvGroups));
  if (group == nullptr || !SecurityManager().GroupBindary()->FindRecord(Variant(ItemPlainText(*group)))) return;
  EditGroupPage(*this).ShowOnRecord([&](TDataSet& rows) {
    rows.Edit();
    SetGroupState(groupEdit);
  });
}

void TIWSecDlgForm::btAddPermGroupClick(TObject*) { GrantSelectedPermission(GroupsTab(*this)); }

// Serves "Remove" and "Remove Permission" alike: the selected item decides what goes.
void TIWSecDlgForm::btRemovePermGroupClick(TObject*) {
  TIWTreeViewItem* item = tvGroups->Selected();
  if (item == nullptr) return;
  if (item->Parent() != nullptr) {
    if (RevokePermissionItem(GroupsTab(*this), *item)) SetSelectionIndex(*tvGroups, -1);
    return;
  }
  const std::string name = ItemPlainText(*item);  // the rebuild below destroys the item
  if (RemoveOwner(GroupsTab(*this), name) && Handlers().GroupDeleted) Handlers().GroupDeleted(this, name);
  SetSelectionIndex(*tvGroups, -1);
  RefreshGroups();
  RefreshMembership();
}
