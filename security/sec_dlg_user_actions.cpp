// The Users tab's buttons: add, edit and remove a user, give and take a user's permission.
#include "security/owner_actions.h"
#include "core_interface/security_manager.h"
#include "security/tree_items.h"
#include "security/uIWSecDlgForm.h"

namespace {
// The column the binding names, when it names one and the table has it.
TField* NamedField(const TDataSet& Users, const std::string& FieldName) {
  return FieldName.empty() ? nullptr : Users.FindField(FieldName);
}

// A new user starts with no accesses, created now, enabled; columns the table lacks are skipped.
void StampNewUser(TDataSet& Users, const TkelUserBindary& Binding) {
  if (TField* count = NamedField(Users, Binding.AccessCountField())) count->SetAsInteger(0);
  if (TField* date = NamedField(Users, Binding.CreatedDateField())) date->SetAsDateTime(Date());
  if (TField* time = NamedField(Users, Binding.CreatedTimeField())) time->SetAsDateTime(Time());
  if (TField* enabled = NamedField(Users, Binding.EnabledField())) {
    if (enabled->DataType() == ftBoolean) enabled->SetAsBoolean(true);
    else enabled->SetAsInteger(1);
  }
}

TOwnerTab UsersTab(TIWSecDlgForm& Page) {
  TkelUserBindary& users = *Page.SecurityManager().UserBindary();
  return {.Owners = users, .Rights = *users.UserPermissions(), .Tree = *Page.tvUsers, .Permissions = *Page.tvPermissions};
}

// A new edit-user page bound to the page's users, reporting back to the page.
TIWEditUserForm& EditUserPage(TIWSecDlgForm& Page) {
  auto& edit = CreateBoundPage<TIWEditUserForm>(*Page.SecurityManager().UserBindary());
  edit.OnChange = [&Page](TObject* Sender, const std::string& UserName) { Page.RefreshFromUserSubForm(Sender, UserName); };
  return edit;
}
}  // namespace

void TIWSecDlgForm::btAddUserClick(TObject*) {
  const TkelUserBindary& users = *SecurityManager().UserBindary();
  EditUserPage(*this).ShowOnRecord([&](TDataSet& rows) {
    rows.Append();
    StampNewUser(rows, users);
    SetUserState(userAdd);
  });
}

void TIWSecDlgForm::btEditUserClick(TObject*) {
  const TIWTreeViewItem* user = OwnerToEdit(*tvUsers, SelectedItem(*tvUsers));
  if (user == nullptr || !SecurityManager().UserBindary()->FindRecord(Variant(ItemPlainText(*user)))) return;
  EditUserPage(*this).ShowOnRecord([&](TDataSet& rows) {
    SetUserState(userEdit);
    rows.Edit();
  });
}

void TIWSecDlgForm::btRemoveClick(TObject*) {
  const TIWTreeViewItem* user = tvUsers->Selected();
  if (user == nullptr || user->Parent() != nullptr) return;
  const std::string name = ItemPlainText(*user);  // the rebuild below destroys the item
  if (RemoveOwner(UsersTab(*this), name) && Handlers().UserDeleted) Handlers().UserDeleted(this, name);
  SetSelectionIndex(*tvUsers, -1);
  RefreshUsers();
}

void TIWSecDlgForm::btAddPermissonClick(TObject*) { GrantSelectedPermission(UsersTab(*this)); }

// With a user item selected (Edit User leaves one behind a permission's index) there is no
// assignment to take, so nothing happens.
void TIWSecDlgForm::btRemovePermissionClick(TObject*) {
  TIWTreeViewItem* item = tvUsers->Selected();
  if (item == nullptr || item->Parent() == nullptr) return;
  if (RevokePermissionItem(UsersTab(*this), *item)) SetSelectionIndex(*tvUsers, -1);
}
