// uIWSecDlgForm: the security administration page. Users with their permissions, groups with
// their permissions and the group memberships are shown in six trees on three tab pages; the
// buttons act on the items selected in the trees and are enabled by what is selected.
//
// Each tree keeps a selection index (-1: none) beside its own selected item; an index at or
// beyond the tree's item count names nothing. Rebuilding a tree keeps its index, so afterwards
// the index names whatever item stands there.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "core_interface/effective_access.h"
#include "core_interface/security_manager.h"

#include "rtl/component.h"
#include "security/uIWEditGroupForm.h"
#include "security/uIWEditUserForm.h"
#include "web/controls/button.h"
#include "web/controls/containers.h"
#include "web/controls/image_file.h"
#include "web/controls/label.h"
#include "web/controls/tree_view.h"
#include "web/engine/form.h"

// Whether the edit-user page opened last was opened to edit a user or to add one.
enum class TUserState { userEdit = 0, userAdd = 1 };
using enum TUserState;
// The same for the edit-group page.
enum class TGroupState { groupEdit = 0, groupAdd = 1 };
using enum TGroupState;

// The dialog's switches, copied to the page: each one off keeps its button disabled, and a switch
// that forbids deleting holds on every path that deletes.
struct TSecDlgSwitches {
  bool CanAddUser = true;
  bool CanDeleteUser = true;
  bool CanEditUser = true;
  bool CanAddGroup = true;
  bool CanDeleteGroup = true;
  bool CanEditGroup = true;
};

// Called after a user or group was added, deleted or edited, with the page as sender; each may be
// empty.
struct TSecDlgHandlers {
  TkelUserEvent UserAdded;
  TkelUserEvent UserDeleted;
  TkelUserEvent UserEdited;
  TkelGroupEvent GroupAdded;
  TkelGroupEvent GroupDeleted;
  TkelGroupEvent GroupEdited;
};

class TIWSecDlgForm : public TIWAppForm {
  KEL_CLASS
 public:
  explicit TIWSecDlgForm(TComponent* AOwner);

  // The layout's controls (resources/layouts/TIWSecDlgForm.dfm).
  TIWRegion* IWRegion2 = nullptr;
  TIWImageFile* IWImageFile1 = nullptr;
  TIWLabel* lbFormPolicy = nullptr;
  TIWRegion* IWRegion1 = nullptr;
  TIWTabControl* tabPermissions = nullptr;
  TIWTabPage* IWTabControl1Page0 = nullptr;  // Users
  TIWLabel* lbUsers = nullptr;
  TIWLabel* lbPermissions = nullptr;
  TIWTreeView* tvUsers = nullptr;
  TIWTreeView* tvPermissions = nullptr;
  TIWButton* btAddPermisson = nullptr;
  TIWButton* btRemovePermission = nullptr;
  TIWButton* btAddUser = nullptr;
  TIWButton* btEditUser = nullptr;
  TIWButton* btRemove = nullptr;
  TIWButton* btClose = nullptr;
  TIWTabPage* IWTabControl1Page1 = nullptr;  // Groups
  TIWLabel* lbGroups = nullptr;
  TIWLabel* IWLabel2 = nullptr;
  TIWTreeView* tvGroups = nullptr;
  TIWTreeView* tvPermGroups = nullptr;
  TIWButton* btAddPermGroup = nullptr;
  TIWButton* btRemovePermGroup = nullptr;
  TIWButton* btAddGroup = nullptr;
  TIWButton* btEditGroup = nullptr;
  TIWButton* btRemoveGroup = nullptr;
  TIWButton* btCloseGroup = nullptr;
  TIWTabPage* IWTabControl1Page2 = nullptr;  // Membership
  TIWLabel* IWLabel1 = nullptr;
  TIWLabel* IWLabel3 = nullptr;
  TIWTreeView* tvGroupMembers = nullptr;
  TIWTreeView* tvUserMembers = nullptr;
  TIWButton* btAddPermMembers = nullptr;
  TIWButton* btRemovePermMembers = nullptr;
  TIWButton* btRemoveMembers = nullptr;
  TIWButton* btCloseMembers = nullptr;
  // What the selected grant or membership action would do to the user's effective permissions.
  TIWLabel* lbUserWhatIf = nullptr;
  TIWLabel* lbMemberWhatIf = nullptr;

  // Page events: creation (Users tab active, trees not filled, no selections, images
  // registered) and rendering (the first one fills the trees; every one sets the buttons).
  void IWAppFormCreate(TObject* Sender);
  void IWAppFormRender(TObject* Sender);

  // Rebuild trees from the data sets as they stand (Execute opened them). RefreshUsers fills
  // tvUsers and tvUserMembers, RefreshGroups tvGroups and the groups of tvGroupMembers,
  // RefreshPermissions tvPermissions and tvPermGroups; RefreshMembership then adds the members
  // under the groups of tvGroupMembers and must follow every RefreshGroups.
  void RefreshUsers();
  void RefreshGroups();
  void RefreshPermissions();
  void RefreshMembership();
  // The edit pages' OnChange after saving: rebuild the user, group and membership trees and
  // report the added or edited user or group, by the user or group state.
  void RefreshFromUserSubForm(TObject* Sender, const std::string& UserName);
  void RefreshFromGroupSubForm(TObject* Sender, const std::string& GroupName);

  // The three Close buttons: release this page; the page shown before it comes back.
  void btCloseClick(TObject* Sender);

  // Tree clicks: move the tree's highlight and selection to the clicked item.
  void tvUsersTreeItemClick(TObject* Sender, TIWTreeViewItem* Item);
  void tvPermissionsTreeItemClick(TObject* Sender, TIWTreeViewItem* Item);
  void tvGroupsTreeItemClick(TObject* Sender, TIWTreeViewItem* Item);
  void tvPermGroupsTreeItemClick(TObject* Sender, TIWTreeViewItem* Item);
  void tvGroupMembersTreeItemClick(TObject* Sender, TIWTreeViewItem* Item);
  void tvUserMembersTreeItemClick(TObject* Sender, TIWTreeViewItem* Item);

  // Users tab.
  void btAddUserClick(TObject* Sender);
  void btEditUserClick(TObject* Sender);
  void btRemoveClick(TObject* Sender);
  void btAddPermissonClick(TObject* Sender);
  void btRemovePermissionClick(TObject* Sender);
  // Groups tab; btRemovePermGroupClick serves btRemoveGroup too.
  void btAddGroupClick(TObject* Sender);
  void btEditGroupClick(TObject* Sender);
  void btAddPermGroupClick(TObject* Sender);
  void btRemovePermGroupClick(TObject* Sender);
  // Membership tab.
  void btAddPermMembersClick(TObject* Sender);
  void btRemovePermMembersClick(TObject* Sender);
  void btRemoveMembersClick(TObject* Sender);

  // The security data the page shows and changes; not owned, and forgotten when it goes.
  // SecurityManager raises "You must specify a Security Controller" when there is none.
  TkelSecurityManager& SecurityManager() const;
  void SetSecurityManager(TkelSecurityManager* Value) { FSecurityManager = Value; }
  const TSecDlgHandlers& Handlers() const { return FHandlers; }
  void SetHandlers(TSecDlgHandlers Value) { FHandlers = std::move(Value); }
  const TSecDlgSwitches& Switches() const { return FSwitches; }
  // Also sets the starting Enabled state of the buttons the switches govern.
  void SetSwitches(const TSecDlgSwitches& Value);

  // The selection index of one of the six trees (-1: none); EListError for any other tree.
  int SelectionIndex(const TIWTreeView& Tree) const;
  void SetSelectionIndex(const TIWTreeView& Tree, int Index);
  // The item at the tree's selection index, or null when the index names no item. (The tree's
  // own selected item, set by the last click, is Tree.Selected().)
  TIWTreeViewItem* SelectedItem(const TIWTreeView& Tree) const;

  TUserState UserState() const { return FUserState; }
  void SetUserState(TUserState Value) { FUserState = Value; }
  TGroupState GroupState() const { return FGroupState; }
  void SetGroupState(TGroupState Value) { FGroupState = Value; }
  // Whether the first rendering has completed the four Refresh procedures.
  bool TreesFilled() const { return FTreesFilled; }

 private:
  // The place of one of the six trees in FSelection; EListError for any other tree.
  std::size_t TreeSlot(const TIWTreeView& Tree) const;
  void SelectClicked(TIWTreeView& Tree, TIWTreeViewItem* Item);
  void UpdateButtons();
  // Tells, before Add Permisson, Remove Permission, Add or Remove on the membership tab is
  // clicked, which effective permissions the user would gain or lose.
  void ShowWhatIf();
  // The permission item of tvUsers that Remove Permission takes: the tree's selected item when it
  // is one, else the item at the selection index when it is a permission of the selected user
  // (Edit User leaves the user item selected behind the highlighted permission). Null for none.
  TIWTreeViewItem* PermissionToRemove() const;
  // The owner item that Edit acts on, found without changing any selection: the item at the
  // selection index, else the tree's selected item, or the owner above a permission item. Null
  // when neither names an item.
  TIWTreeViewItem* OwnerToEdit(const TIWTreeView& Tree) const;

  TComponentRef<TkelSecurityManager> FSecurityManager;
  TSecDlgHandlers FHandlers;
  TSecDlgSwitches FSwitches;
  bool FTreesFilled = false;
  // Selection indices of tvUsers, tvPermissions, tvGroups, tvPermGroups, tvGroupMembers and
  // tvUserMembers, in that order.
  std::array<int, 6> FSelection{-1, -1, -1, -1, -1, -1};
  TUserState FUserState = userEdit;
  TGroupState FGroupState = groupEdit;
  // The what-if texts last shown, each with the change it tells of (on whose user), and what
  // names the records they were worked out on (without keeping them): a look with the same changes over the same records shows
  // them again without working them out; a commit anywhere gives new records and new texts.
  struct TWhatIfShown {
    std::optional<std::pair<std::string, TkelAccessChange>> Change;
    std::string Text;
  };
  TkelAccessSnapshot::TStamp FWhatIfStamp;
  std::array<TWhatIfShown, 2> FWhatIfShown;  // lbUserWhatIf, lbMemberWhatIf
};
