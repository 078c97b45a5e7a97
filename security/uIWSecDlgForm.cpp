#include "security/uIWSecDlgForm.h"

#include "security/security_bindings.h"
#include "core_interface/security_manager.h"
#include "web/engine/server.h"
#include "security/tree_items.h"
#include "rtl/typinfo.h"

namespace {
// The page's images: resource, URL; registered in this order every time a page is created.
constexpr std::pair<const char*, const char*> kImages[] = {
    {"IW_GFX_user", kUserImageURL},
    {"IW_GFX_groups", kGroupsImageURL},
    {"IW_GFX_permission", kPermissionImageURL},
    {"IW_GFX_userpermission", kUserPermissionImageURL},
};
}  // namespace

const TClassInfo& TIWSecDlgForm::StaticClassInfo() {
  using F = TIWSecDlgForm;
  static const TClassInfo info = TClassBuilder<F>("TIWSecDlgForm", &TIWAppForm::StaticClassInfo())
                                     .Field("IWRegion2", &F::IWRegion2)
                                     .Field("IWImageFile1", &F::IWImageFile1)
                                     .Field("lbFormPolicy", &F::lbFormPolicy)
                                     .Field("IWRegion1", &F::IWRegion1)
                                     .Field("tabPermissions", &F::tabPermissions)
                                     .Field("IWTabControl1Page0", &F::IWTabControl1Page0)
                                     .Field("lbUsers", &F::lbUsers)
                                     .Field("lbPermissions", &F::lbPermissions)
                                     .Field("tvUsers", &F::tvUsers)
                                     .Field("tvPermissions", &F::tvPermissions)
                                     .Field("btAddPermisson", &F::btAddPermisson)
                                     .Field("btRemovePermission", &F::btRemovePermission)
                                     .Field("btAddUser", &F::btAddUser)
                                     .Field("btEditUser", &F::btEditUser)
                                     .Field("btRemove", &F::btRemove)
                                     .Field("btClose", &F::btClose)
                                     .Field("IWTabControl1Page1", &F::IWTabControl1Page1)
                                     .Field("lbGroups", &F::lbGroups)
                                     .Field("IWLabel2", &F::IWLabel2)
                                     .Field("tvGroups", &F::tvGroups)
                                     .Field("tvPermGroups", &F::tvPermGroups)
                                     .Field("btAddPermGroup", &F::btAddPermGroup)
                                     .Field("btRemovePermGroup", &F::btRemovePermGroup)
                                     .Field("btAddGroup", &F::btAddGroup)
                                     .Field("btEditGroup", &F::btEditGroup)
                                     .Field("btRemoveGroup", &F::btRemoveGroup)
                                     .Field("btCloseGroup", &F::btCloseGroup)
                                     .Field("IWTabControl1Page2", &F::IWTabControl1Page2)
                                     .Field("IWLabel1", &F::IWLabel1)
                                     .Field("IWLabel3", &F::IWLabel3)
                                     .Field("tvGroupMembers", &F::tvGroupMembers)
                                     .Field("tvUserMembers", &F::tvUserMembers)
                                     .Field("btAddPermMembers", &F::btAddPermMembers)
                                     .Field("btRemovePermMembers", &F::btRemovePermMembers)
                                     .Field("btRemoveMembers", &F::btRemoveMembers)
                                     .Field("btCloseMembers", &F::btCloseMembers)
                                     .Method("IWAppFormCreate", &F::IWAppFormCreate)
                                     .Method("IWAppFormRender", &F::IWAppFormRender)
                                     .Method("btCloseClick", &F::btCloseClick)
                                     .Method("tvUsersTreeItemClick", &F::tvUsersTreeItemClick)
                                     .Method("tvPermissionsTreeItemClick", &F::tvPermissionsTreeItemClick)
                                     .Method("tvGroupsTreeItemClick", &F::tvGroupsTreeItemClick)
                                     .Method("tvPermGroupsTreeItemClick", &F::tvPermGroupsTreeItemClick)
                                     .Method("tvGroupMembersTreeItemClick", &F::tvGroupMembersTreeItemClick)
                                     .Method("tvUserMembersTreeItemClick", &F::tvUserMembersTreeItemClick)
                                     .Method("btAddUserClick", &F::btAddUserClick)
                                     .Method("btEditUserClick", &F::btEditUserClick)
                                     .Method("btRemoveClick", &F::btRemoveClick)
                                     .Method("btAddPermissonClick", &F::btAddPermissonClick)
                                     .Method("btRemovePermissionClick", &F::btRemovePermissionClick)
                                     .Method("btAddGroupClick", &F::btAddGroupClick)
                                     .Method("btEditGroupClick", &F::btEditGroupClick)
                                     .Method("btAddPermGroupClick", &F::btAddPermGroupClick)
                                     .Method("btRemovePermGroupClick", &F::btRemovePermGroupClick)
                                     .Method("btAddPermMembersClick", &F::btAddPermMembersClick)
                                     .Method("btRemovePermMembersClick", &F::btRemovePermMembersClick)
                                     .Method("btRemoveMembersClick", &F::btRemoveMembersClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWSecDlgForm)

TIWSecDlgForm::TIWSecDlgForm(TComponent* AOwner) : TIWAppForm(AOwner) {}

void TIWSecDlgForm::IWAppFormCreate(TObject*) {
  tabPermissions->SetActivePage(0);
  FTreesFilled = false;
  FSelection.fill(-1);
  for (const auto& [resource, url] : kImages) TIWServer::AddInternalFile(resource, url);
}

void TIWSecDlgForm::IWAppFormRender(TObject*) {
  if (!FTreesFilled) {
    // The membership fill needs the users of tvUserMembers and the groups of tvGroupMembers.
    RefreshUsers();
    RefreshGroups();
    RefreshPermissions();
    RefreshMembership();
    FTreesFilled = true;
  }
  UpdateButtons();
}

void TIWSecDlgForm::UpdateButtons() {
  const TIWTreeViewItem* user = SelectedItem(*tvUsers);
  const TIWTreeViewItem* group = SelectedItem(*tvGroups);
  const bool permission = SelectedItem(*tvPermissions) != nullptr;
  const bool permGroup = SelectedItem(*tvPermGroups) != nullptr;
  const bool groupMember = SelectedItem(*tvGroupMembers) != nullptr;
  const bool userMember = SelectedItem(*tvUserMembers) != nullptr;
  btAddUser->SetEnabled(FSwitches.CanAddUser);
  btEditUser->SetEnabled(FSwitches.CanEditUser && user != nullptr);
  btRemove->SetEnabled(FSwitches.CanDeleteUser && user != nullptr && user->Parent() == nullptr);
  btRemovePermission->SetEnabled(user != nullptr && user->Parent() != nullptr);
  btAddPermisson->SetEnabled(permission && user != nullptr);
  btAddGroup->SetEnabled(FSwitches.CanAddGroup);
  btEditGroup->SetEnabled(FSwitches.CanEditGroup && group != nullptr);
  btRemoveGroup->SetEnabled(FSwitches.CanDeleteGroup && group != nullptr && group->Parent() == nullptr);
  btRemovePermGroup->SetEnabled(group != nullptr && group->Parent() != nullptr);
  btAddPermGroup->SetEnabled(group != nullptr && permGroup);
  btRemoveMembers->SetEnabled(userMember);
  btRemovePermMembers->SetEnabled(groupMember);
  btAddPermMembers->SetEnabled(groupMember && userMember);
}

void TIWSecDlgForm::RefreshFromUserSubForm(TObject*, const std::string& UserName) {
  RefreshUsers();
  RefreshGroups();
  RefreshMembership();
  const TkelUserEvent& report = FUserState == userAdd ? FHandlers.UserAdded : FHandlers.UserEdited;
  if (report) report(this, UserName);
}

void TIWSecDlgForm::RefreshFromGroupSubForm(TObject*, const std::string& GroupName) {
  RefreshUsers();
  RefreshGroups();
  RefreshMembership();
  const TkelGroupEvent& report = FGroupState == groupAdd ? FHandlers.GroupAdded : FHandlers.GroupEdited;
  if (report) report(this, GroupName);
}

// Only the active page receives events, so this is the session's active page.
void TIWSecDlgForm::btCloseClick(TObject*) { Release(); }

TkelSecurityManager& TIWSecDlgForm::SecurityManager() const { return RequireSecurityManager(FSecurityManager); }

void TIWSecDlgForm::SetSecurityManager(TkelSecurityManager* Value) {
  if (FSecurityManager == Value) return;
  if (FSecurityManager != nullptr) RemoveFreeNotification(FSecurityManager);
  FSecurityManager = Value;
  if (Value != nullptr) FreeNotification(Value);
}

void TIWSecDlgForm::Notification(TComponent* AComponent, TOperation Operation) {
  TIWAppForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSecurityManager) FSecurityManager = nullptr;
}

void TIWSecDlgForm::SetSwitches(const TSecDlgSwitches& Value) {
  FSwitches = Value;
  btAddUser->SetEnabled(Value.CanAddUser);
  btEditUser->SetEnabled(Value.CanEditUser);
  btRemove->SetEnabled(Value.CanDeleteUser);
  btAddGroup->SetEnabled(Value.CanAddGroup);
  btEditGroup->SetEnabled(Value.CanEditGroup);
  btRemoveGroup->SetEnabled(Value.CanDeleteGroup);
}

std::size_t TIWSecDlgForm::TreeSlot(const TIWTreeView& Tree) const {
  const TIWTreeView* trees[] = {tvUsers, tvPermissions, tvGroups, tvPermGroups, tvGroupMembers, tvUserMembers};
  for (std::size_t i = 0; i < std::size(trees); ++i)
    if (trees[i] == &Tree) return i;
  throw EListError(Tree.Name() + " is not a tree of the security settings page");
}

int TIWSecDlgForm::SelectionIndex(const TIWTreeView& Tree) const { return FSelection[TreeSlot(Tree)]; }

void TIWSecDlgForm::SetSelectionIndex(const TIWTreeView& Tree, int Index) { FSelection[TreeSlot(Tree)] = Index; }

TIWTreeViewItem* TIWSecDlgForm::SelectedItem(const TIWTreeView& Tree) const {
  const int index = SelectionIndex(Tree);
  return index >= 0 && index < Tree.Items().Count() ? Tree.Items()[index] : nullptr;
}
