#include "security/uIWSecDlgForm.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core_interface/effective_access.h"
#include "rtl/typinfo.h"
#include "security/tree_items.h"
#include "web/engine/server.h"

namespace {
// What a change would do to the user's effective permissions, as the what-if labels tell it: at
// most eight names of each kind, then how many more.
std::string WhatIfText(const std::string& UserName, const TkelAccessDiff& Diff) {
  auto list = [](const std::vector<std::string>& Names) {
    std::string text;
    for (std::size_t i = 0; i < Names.size() && i < 8; ++i) text += (i == 0 ? "" : ", ") + Names[i];
    if (Names.size() > 8) text += " and " + std::to_string(Names.size() - 8) + " more";
    return text;
  };
  std::string text = "Effective permissions of " + UserName + ": ";
  if (!Diff.Gained.empty()) text += "would gain " + list(Diff.Gained);
  if (!Diff.Lost.empty()) text += "would lose " + list(Diff.Lost);
  if (Diff.Gained.empty() && Diff.Lost.empty()) text += "no change";
  return text;
}

constexpr char kUserImageURL[] = "/files/user.gif";
constexpr char kGroupsImageURL[] = "/files/groups.gif";
constexpr char kPermissionImageURL[] = "/files/permission.gif";

// The page's images: resource, URL; registered in this order every time a page is created.
constexpr std::pair<const char*, const char*> kImages[] = {
    {"IW_GFX_user", kUserImageURL},
    {"IW_GFX_groups", kGroupsImageURL},
    {"IW_GFX_permission", kPermissionImageURL},
    {"IW_GFX_userpermission", "/files/userpermission.gif"},
};

const TItemImages kPermissionItem = TItemImages::LeafOnly(kPermissionImageURL);

// What the Users and Groups tabs share. Each shows owners (users or groups) in a tree, each owner
// followed by the permissions assigned to it, beside a flat tree of all permissions; its buttons
// give and take an owner's permissions and remove an owner.
struct TOwnerTab {
  TkelBindary& Owners;        // the users or the groups
  TkelAccessBindary& Rights;  // their permission assignments
  TIWTreeView& Tree;          // owners with their permissions
  TIWTreeView& Permissions;   // all permissions
};

TOwnerTab UsersTab(const TIWSecDlgForm& Page) {
  TkelUserBindary& users = *Page.SecurityManager().UserBindary();
  return {.Owners = users, .Rights = *users.UserPermissions(), .Tree = *Page.tvUsers, .Permissions = *Page.tvPermissions};
}

TOwnerTab GroupsTab(const TIWSecDlgForm& Page) {
  TkelGroupBindary& groups = *Page.SecurityManager().GroupBindary();
  return {.Owners = groups, .Rights = *groups.GroupPermissions(), .Tree = *Page.tvGroups, .Permissions = *Page.tvPermGroups};
}

// The owner item that Item stands for: Item itself, or the top-level item above it.
TIWTreeViewItem& OwnerItem(TIWTreeViewItem& Item) {
  TIWTreeViewItem* owner = &Item;
  while (owner->Parent() != nullptr) owner = owner->Parent();
  return *owner;
}

// Gives the permission selected in Permissions to the owner selected in Tree (a selected
// permission item stands for its owner) and appends it under the owner's item. Does nothing when
// either tree has no selected item, the owner's record is not found or the core holds the pair.
void GrantSelectedPermission(const TOwnerTab& Tab) {
  TIWTreeViewItem* permission = Tab.Permissions.Selected();
  if (permission == nullptr || Tab.Tree.Selected() == nullptr) return;
  TIWTreeViewItem& owner = OwnerItem(*Tab.Tree.Selected());
  const std::string& name = ItemPlainText(owner);
  const std::string& granted = ItemPlainText(*permission);
  if (!Tab.Owners.FindRecord(Variant(name)) || !Tab.Rights.GrantPermission(name, granted)) return;
  MakeTreeItem(Tab.Tree, &owner, granted, kPermissionItem);
}

// Takes Item's permission from its owner, Item's parent, and removes Item from the tree, leaving
// the tree without a selected item. Answers false, changing nothing, when the owner's record is
// not found or the core does not hold the pair.
bool RevokePermissionItem(const TOwnerTab& Tab, TIWTreeViewItem& Item) {
  const std::string& owner = ItemPlainText(*Item.Parent());
  if (!Tab.Owners.FindRecord(Variant(owner)) || !Tab.Rights.RevokePermission(owner, ItemPlainText(Item))) return false;
  Tab.Tree.Items().Delete(Item.Index());
  Tab.Tree.SetSelected(nullptr);
  return true;
}

// Deletes the record of the owner named Owner when FindRecord finds it; answers whether it did.
bool DeleteOwnerRecord(TkelBindary& Owners, const std::string& Owner) {
  if (!Owners.FindRecord(Variant(Owner))) return false;
  TDataSet& rows = Owners.OpenDataSet();
  rows.Edit();
  rows.Delete();
  return true;
}

// Removes the owner named Owner: revokes (Owner, text) for the text of every item of the tree,
// which covers every permission the tree shows under it, then deletes the owner's record when it
// is found. Answers whether a record was deleted.
bool RemoveOwner(const TOwnerTab& Tab, const std::string& Owner) {
  const TIWTreeViewItems& items = Tab.Tree.Items();
  for (int i = 0; i < items.Count(); ++i) Tab.Rights.RevokePermission(Owner, ItemPlainText(items, i));
  return DeleteOwnerRecord(Tab.Owners, Owner);
}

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

// A new edit page of class T bound to Binding, whose OK reports back to Report on the page while
// the page exists.
template <class T, class B>
T& EditPage(TIWSecDlgForm& Page, const B& Binding,
            void (TIWSecDlgForm::*Report)(TObject*, const std::string&)) {
  auto& edit = CreateBoundPage<T>(Binding);
  edit.OnChange = [page = TComponentRef<TIWSecDlgForm>(&Page), Report](TObject* Sender, const std::string& Name) {
    if (page) (page.Get()->*Report)(Sender, Name);
  };
  return edit;
}
}  // namespace

const TClassInfo& TIWSecDlgForm::StaticClassInfo() {
  using F = TIWSecDlgForm;
  static const TClassInfo info = TClassBuilder<F>("TIWSecDlgForm", &TIWAppForm::StaticClassInfo())
                                     .KEL_FIELD(F, IWRegion2)
                                     .KEL_FIELD(F, IWImageFile1)
                                     .KEL_FIELD(F, lbFormPolicy)
                                     .KEL_FIELD(F, IWRegion1)
                                     .KEL_FIELD(F, tabPermissions)
                                     .KEL_FIELD(F, IWTabControl1Page0)
                                     .KEL_FIELD(F, lbUsers)
                                     .KEL_FIELD(F, lbPermissions)
                                     .KEL_FIELD(F, tvUsers)
                                     .KEL_FIELD(F, tvPermissions)
                                     .KEL_FIELD(F, btAddPermisson)
                                     .KEL_FIELD(F, btRemovePermission)
                                     .KEL_FIELD(F, btAddUser)
                                     .KEL_FIELD(F, btEditUser)
                                     .KEL_FIELD(F, btRemove)
                                     .KEL_FIELD(F, btClose)
                                     .KEL_FIELD(F, IWTabControl1Page1)
                                     .KEL_FIELD(F, lbGroups)
                                     .KEL_FIELD(F, IWLabel2)
                                     .KEL_FIELD(F, tvGroups)
                                     .KEL_FIELD(F, tvPermGroups)
                                     .KEL_FIELD(F, btAddPermGroup)
                                     .KEL_FIELD(F, btRemovePermGroup)
                                     .KEL_FIELD(F, btAddGroup)
                                     .KEL_FIELD(F, btEditGroup)
                                     .KEL_FIELD(F, btRemoveGroup)
                                     .KEL_FIELD(F, btCloseGroup)
                                     .KEL_FIELD(F, IWTabControl1Page2)
                                     .KEL_FIELD(F, IWLabel1)
                                     .KEL_FIELD(F, IWLabel3)
                                     .KEL_FIELD(F, tvGroupMembers)
                                     .KEL_FIELD(F, tvUserMembers)
                                     .KEL_FIELD(F, btAddPermMembers)
                                     .KEL_FIELD(F, btRemovePermMembers)
                                     .KEL_FIELD(F, btRemoveMembers)
                                     .KEL_FIELD(F, btCloseMembers)
                                     .KEL_FIELD(F, lbUserWhatIf)
                                     .KEL_FIELD(F, lbMemberWhatIf)
                                     .KEL_METHOD(F, IWAppFormCreate)
                                     .KEL_METHOD(F, IWAppFormRender)
                                     .KEL_METHOD(F, btCloseClick)
                                     .KEL_METHOD(F, tvUsersTreeItemClick)
                                     .KEL_METHOD(F, tvPermissionsTreeItemClick)
                                     .KEL_METHOD(F, tvGroupsTreeItemClick)
                                     .KEL_METHOD(F, tvPermGroupsTreeItemClick)
                                     .KEL_METHOD(F, tvGroupMembersTreeItemClick)
                                     .KEL_METHOD(F, tvUserMembersTreeItemClick)
                                     .KEL_METHOD(F, btAddUserClick)
                                     .KEL_METHOD(F, btEditUserClick)
                                     .KEL_METHOD(F, btRemoveClick)
                                     .KEL_METHOD(F, btAddPermissonClick)
                                     .KEL_METHOD(F, btRemovePermissionClick)
                                     .KEL_METHOD(F, btAddGroupClick)
                                     .KEL_METHOD(F, btEditGroupClick)
                                     .KEL_METHOD(F, btAddPermGroupClick)
                                     .KEL_METHOD(F, btRemovePermGroupClick)
                                     .KEL_METHOD(F, btAddPermMembersClick)
                                     .KEL_METHOD(F, btRemovePermMembersClick)
                                     .KEL_METHOD(F, btRemoveMembersClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWSecDlgForm)

TIWSecDlgForm::TIWSecDlgForm(TComponent* AOwner) : TIWAppForm(AOwner) {}

// --- Creation, rendering and the page's state -------------------------------------------------

void TIWSecDlgForm::IWAppFormCreate(TObject*) {
  tabPermissions->SetActivePage(0);
  FTreesFilled = false;
  FSelection.fill(-1);
  for (const auto& [resource, url] : kImages) TIWServer::AddInternalFile(resource, url);
  // Under each tree, in the room the tab page leaves below it, a field that filters it.
  const std::pair<TIWTreeView*, const char*> filters[] = {
      {tvUsers, "Filter users"},   {tvPermissions, "Filter permissions"}, {tvGroups, "Filter groups"},
      {tvPermGroups, "Filter permissions"}, {tvGroupMembers, "Filter groups"}, {tvUserMembers, "Filter users"}};
  for (const auto& [tree, label] : filters) {
    PrepareHighlight(*tree);
    AddTreeFilter(*tree, label);
  }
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
  ShowWhatIf();
}

void TIWSecDlgForm::ShowWhatIf() {
  using enum TkelAccessChange::TKind;
  // The change that the tab's action would store, on whose user: none without both selections.
  auto change = [](const TIWTreeViewItem* Owned, const TIWTreeViewItem* Other, TkelAccessChange::TKind Add,
                   TkelAccessChange::TKind Remove) -> std::optional<std::pair<std::string, TkelAccessChange>> {
    if (Owned != nullptr && Owned->Parent() != nullptr)
      return std::pair{ItemPlainText(*Owned->Parent()), TkelAccessChange{Remove, ItemPlainText(*Owned)}};
    if (Owned != nullptr && Other != nullptr) return std::pair{ItemPlainText(*Owned), TkelAccessChange{Add, ItemPlainText(*Other)}};
    return std::nullopt;
  };
  const auto grant = change(SelectedItem(*tvUsers), SelectedItem(*tvPermissions), GrantPermission, RevokePermission);
  // On the membership tab the group tree holds the members: a member item is the pair to remove.
  std::optional<std::pair<std::string, TkelAccessChange>> membership;
  if (const TIWTreeViewItem* member = SelectedItem(*tvGroupMembers); member != nullptr && member->Parent() != nullptr)
    membership = std::pair{ItemPlainText(*member), TkelAccessChange{RemoveMember, ItemPlainText(*member->Parent())}};
  else if (member != nullptr && SelectedItem(*tvUserMembers) != nullptr)
    membership = std::pair{ItemPlainText(*SelectedItem(*tvUserMembers)), TkelAccessChange{AddMember, ItemPlainText(*member)}};
  std::optional<TkelAccessSnapshot> snapshot;
  auto tell = [&](TIWLabel& Label, TWhatIfShown& Shown, const std::optional<std::pair<std::string, TkelAccessChange>>& Change) {
    if (!Change) {
      Shown = {};
      return Label.SetCaption("");
    }
    if (!snapshot) {
      snapshot.emplace(SecurityManager());
      if (!snapshot->ReadFrom(FWhatIfStamp)) {
        FWhatIfShown = {};
        FWhatIfStamp = snapshot->Stamp();
      }
    }
    if (Shown.Change != Change) Shown = {Change, WhatIfText(Change->first, snapshot->WhatIf(Change->first, Change->second))};
    Label.SetCaption(Shown.Text);
  };
  tell(*lbUserWhatIf, FWhatIfShown[0], grant);
  tell(*lbMemberWhatIf, FWhatIfShown[1], membership);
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
  btRemovePermission->SetEnabled(user != nullptr && user->Parent() != nullptr && PermissionToRemove() != nullptr);
  btAddPermisson->SetEnabled(permission && user != nullptr);
  btAddGroup->SetEnabled(FSwitches.CanAddGroup);
  btEditGroup->SetEnabled(FSwitches.CanEditGroup && group != nullptr);
  btRemoveGroup->SetEnabled(FSwitches.CanDeleteGroup && group != nullptr && group->Parent() == nullptr);
  btRemovePermGroup->SetEnabled(group != nullptr && group->Parent() != nullptr);
  btAddPermGroup->SetEnabled(group != nullptr && permGroup);
  // Remove deletes the user itself, so the switch that forbids deleting users governs it too.
  btRemoveMembers->SetEnabled(FSwitches.CanDeleteUser && userMember);
  btRemovePermMembers->SetEnabled(groupMember);
  btAddPermMembers->SetEnabled(groupMember && userMember);
}

TkelSecurityManager& TIWSecDlgForm::SecurityManager() const { return RequireSecurityManager(FSecurityManager); }

void TIWSecDlgForm::SetSwitches(const TSecDlgSwitches& Value) {
  FSwitches = Value;
  btAddUser->SetEnabled(Value.CanAddUser);
  btEditUser->SetEnabled(Value.CanEditUser);
  btRemove->SetEnabled(Value.CanDeleteUser);
  btAddGroup->SetEnabled(Value.CanAddGroup);
  btEditGroup->SetEnabled(Value.CanEditGroup);
  btRemoveGroup->SetEnabled(Value.CanDeleteGroup);
  if (!Value.CanDeleteUser) btRemoveMembers->SetEnabled(false);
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

TIWTreeViewItem* TIWSecDlgForm::PermissionToRemove() const {
  TIWTreeViewItem* item = tvUsers->Selected();
  if (item == nullptr || item->Parent() != nullptr) return item;
  TIWTreeViewItem* designated = SelectedItem(*tvUsers);
  return designated != nullptr && designated->Parent() == item ? designated : nullptr;
}

TIWTreeViewItem* TIWSecDlgForm::OwnerToEdit(const TIWTreeView& Tree) const {
  TIWTreeViewItem* item = SelectedItem(Tree);
  if (item == nullptr) item = Tree.Selected();
  return item != nullptr ? &OwnerItem(*item) : nullptr;
}

// --- Filling the trees ------------------------------------------------------------------------

void TIWSecDlgForm::RefreshUsers() {
  TkelUserBindary& users = *SecurityManager().UserBindary();
  FillOwnerTrees({.Owners = users,
                  .NameField = users.UserNameField(),
                  .Rights = *users.UserPermissions(),
                  .Tree = *tvUsers,
                  .TreeImages = TItemImages::All(kUserImageURL),
                  .Flat = *tvUserMembers,
                  .FlatImages = TItemImages::LeafOnly(kUserImageURL),
                  .PermissionImages = kPermissionItem});
}

void TIWSecDlgForm::RefreshGroups() {
  TkelGroupBindary& groups = *SecurityManager().GroupBindary();
  FillOwnerTrees({.Owners = groups,
                  .NameField = groups.GroupNameField(),
                  .Rights = *groups.GroupPermissions(),
                  .Tree = *tvGroups,
                  .TreeImages = TItemImages::All(kGroupsImageURL),
                  .Flat = *tvGroupMembers,
                  .FlatImages = TItemImages::All(kGroupsImageURL),
                  .PermissionImages = kPermissionItem});
}

void TIWSecDlgForm::RefreshPermissions() {
  tvPermissions->Items().Clear();
  tvPermGroups->Items().Clear();
  TkelPermissionBindary& permissions = *SecurityManager().PermissionBindary();
  TDataSet& rows = permissions.OpenDataSet();
  // A form policy is stored as a permission of its form: a plain permission may have its name.
  const TField* form = permissions.FormNameField().empty() ? nullptr : rows.FindField(permissions.FormNameField());
  rows.First();
  // The items are entries of a kind whose texts are the records read, made only when shown.
  const std::shared_ptr<const TRecordSet> records = rows.Snapshot();
  int kinds[2] = {-1, -1};
  TIWTreeView* trees[2] = {tvPermissions, tvPermGroups};
  for (; !rows.Eof(); rows.Next()) {
    const TField& key = *rows.FieldByName(permissions.KeyField());
    const std::string formName = form != nullptr ? form->AsString() : std::string();
    for (int t = 0; t < 2; ++t) {
      TIWTreeView& tree = *trees[t];
      if (kinds[t] < 0) {
        kinds[t] = AddRecordKind(tree, records, key, &kPermissionItem);
        tree.Items().Reserve(records->Count());
      }
      const int item = AddRecordItem(tree, -1, kinds[t], key, &kPermissionItem);
      if (!formName.empty()) SetItemNote(*tree.Items()[item], ", form policy of " + formName);
    }
  }
}

// Every group item is paired with every user item, in that order, and gets the user as a member
// when the membership rows hold the pair. The rows are read once (seeing every stored change, as
// a lookup by pair would); each group's members come from the data set's index and are matched to
// the user items by name, so the fill costs the memberships, not groups x users lookups. As with a
// lookup by pair, the columns are read only once there is a pair to look up.
void TIWSecDlgForm::RefreshMembership() {
  const TIWTreeViewItems& users = tvUserMembers->Items();
  // The groups only: the member items added below are not visited.
  const int groups = tvGroupMembers->Items().Count();
  if (groups == 0 || users.Count() == 0) return;
  TkelGroupMembershipBindary& members = *SecurityManager().GroupBindary()->GroupMembershipBindary();
  TDataSet& rows = members.OpenDataSet();
  TField& userField = *rows.FieldByName(members.UserNameField());
  const std::string& groupField = members.GroupNameField();
  rows.FieldByName(groupField);
  rows.First();
  tvGroupMembers->Items().Reserve(groups + rows.RecordCount());  // at most one member a row
  // User item indices by plain text (two user rows of one name give two items), and the last
  // group that took them, so that a user listed twice under a group is added once.
  struct TUserItems {
    std::vector<int> Items;
    int TakenBy = -1;
  };
  std::unordered_map<std::string_view, TUserItems> userItems;
  userItems.reserve(static_cast<std::size_t>(users.Count()));
  for (int u = 0; u < users.Count(); ++u) userItems[ItemPlainText(users, u)].Items.push_back(u);
  const TItemImages images = TItemImages::LeafOnly(kUserImageURL);
  // A member is an entry of a kind that shares the user items' texts; a user item already made
  // (or one with a text of its own) gives its member an item pointing at the same text.
  tvGroupMembers->ShareTexts(*tvUserMembers);
  int memberKinds[4] = {-1, -1, -1, -1};  // by the user items' kind
  const auto memberKind = [&](int userKind) {
    int& kind = memberKinds[userKind];
    if (kind < 0)
      kind = tvGroupMembers->Items().AddKind({users.Kind(userKind).Texts, {images.Leaf, images.Open, images.Closed}, true});
    return kind;
  };
  std::vector<int> memberItems;
  for (int g = 0; g < groups; ++g) {
    memberItems.clear();
    for (int record : rows.RecordsWithValue(groupField, ItemPlainText(tvGroupMembers->Items(), g))) {
      rows.SetRecNo(record);
      auto found = userItems.find(userField.AsString());
      if (found == userItems.end() || found->second.TakenBy == g) continue;
      found->second.TakenBy = g;
      memberItems.insert(memberItems.end(), found->second.Items.begin(), found->second.Items.end());
    }
    std::sort(memberItems.begin(), memberItems.end());
    for (int u : memberItems) {
      if (const auto entry = users.KindAt(u)) {
        tvGroupMembers->Items().AddOfKind(g, memberKind(entry->first), entry->second);
        continue;
      }
      const TIWTreeViewItem& user = *users[u];
      TIWTreeViewItem* group = tvGroupMembers->Items()[g];
      TIWTreeViewItem* member = user.OwnsPlainText() ? AddTextItem(*tvGroupMembers, group, ItemPlainText(user))
                                                      : AddHeldTextItem(*tvGroupMembers, group, ItemPlainText(user));
      DecorateTreeItem(*tvGroupMembers, *member, images);
    }
  }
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

// --- Tree clicks: each moves its own tree's selection -----------------------------------------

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

// --- Users tab --------------------------------------------------------------------------------

void TIWSecDlgForm::btAddUserClick(TObject*) {
  const TkelUserBindary& users = *SecurityManager().UserBindary();
  EditPage<TIWEditUserForm>(*this, users, &TIWSecDlgForm::RefreshFromUserSubForm).ShowOnRecord([&](TDataSet& rows) {
    rows.Append();
    StampNewUser(rows, users);
    SetUserState(userAdd);
  });
}

// The user's item becomes the tree's selected item, while the selection index and the highlight
// stay on a permission item that stood for it; Remove Permission then finds a user item and
// takes nothing.
void TIWSecDlgForm::btEditUserClick(TObject*) {
  TIWTreeViewItem* user = OwnerToEdit(*tvUsers);
  if (user == nullptr) return;
  tvUsers->SetSelected(user);
  TkelUserBindary& users = *SecurityManager().UserBindary();
  if (!users.FindRecord(Variant(ItemPlainText(*user)))) return;
  EditPage<TIWEditUserForm>(*this, users, &TIWSecDlgForm::RefreshFromUserSubForm).ShowOnRecord([&](TDataSet& rows) {
    SetUserState(userEdit);
    rows.Edit();
  });
}

void TIWSecDlgForm::btRemoveClick(TObject*) {
  const TIWTreeViewItem* user = tvUsers->Selected();
  if (!FSwitches.CanDeleteUser || user == nullptr || user->Parent() != nullptr) return;
  const std::string name = ItemPlainText(*user);  // the rebuild below destroys the item
  if (RemoveOwner(UsersTab(*this), name) && FHandlers.UserDeleted) FHandlers.UserDeleted(this, name);
  SetSelectionIndex(*tvUsers, -1);
  RefreshUsers();
}

void TIWSecDlgForm::btAddPermissonClick(TObject*) { GrantSelectedPermission(UsersTab(*this)); }

void TIWSecDlgForm::btRemovePermissionClick(TObject*) {
  TIWTreeViewItem* item = PermissionToRemove();
  if (item == nullptr) return;
  if (RevokePermissionItem(UsersTab(*this), *item)) SetSelectionIndex(*tvUsers, -1);
}

// --- Groups tab -------------------------------------------------------------------------------

void TIWSecDlgForm::btAddGroupClick(TObject*) {
  const TkelGroupBindary& groups = *SecurityManager().GroupBindary();
  EditPage<TIWEditGroupForm>(*this, groups, &TIWSecDlgForm::RefreshFromGroupSubForm).ShowOnRecord([&](TDataSet& rows) {
    rows.Append();
    SetGroupState(groupAdd);
  });
}

// A selected permission item stands for its group. No selection changes: the selected item is
// what "Remove" and "Remove Permission" act on, and it must stay the one the browser shows.
void TIWSecDlgForm::btEditGroupClick(TObject*) {
  const TIWTreeViewItem* group = OwnerToEdit(*tvGroups);
  TkelGroupBindary& groups = *SecurityManager().GroupBindary();
  if (group == nullptr || !groups.FindRecord(Variant(ItemPlainText(*group)))) return;
  EditPage<TIWEditGroupForm>(*this, groups, &TIWSecDlgForm::RefreshFromGroupSubForm).ShowOnRecord([&](TDataSet& rows) {
    rows.Edit();
    SetGroupState(groupEdit);
  });
}

void TIWSecDlgForm::btAddPermGroupClick(TObject*) { GrantSelectedPermission(GroupsTab(*this)); }

// Serves "Remove" and "Remove Permission" alike: the selected item decides what goes. A group
// goes only while CanDeleteGroup is on.
void TIWSecDlgForm::btRemovePermGroupClick(TObject*) {
  TIWTreeViewItem* item = tvGroups->Selected();
  if (item == nullptr) return;
  if (item->Parent() != nullptr) {
    if (RevokePermissionItem(GroupsTab(*this), *item)) SetSelectionIndex(*tvGroups, -1);
    return;
  }
  if (!FSwitches.CanDeleteGroup) return;
  const std::string name = ItemPlainText(*item);  // the rebuild below destroys the item
  if (RemoveOwner(GroupsTab(*this), name) && FHandlers.GroupDeleted) FHandlers.GroupDeleted(this, name);
  SetSelectionIndex(*tvGroups, -1);
  RefreshGroups();
  RefreshMembership();
}

// --- Membership tab ---------------------------------------------------------------------------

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

// Deletes the user record only, and only while CanDeleteUser is on: no notification, and the
// selection indices stay.
void TIWSecDlgForm::btRemoveMembersClick(TObject*) {
  const TIWTreeViewItem* user = tvUserMembers->Selected();
  if (!FSwitches.CanDeleteUser || user == nullptr) return;
  if (DeleteOwnerRecord(*SecurityManager().UserBindary(), ItemPlainText(*user))) RefreshUsers();
}
