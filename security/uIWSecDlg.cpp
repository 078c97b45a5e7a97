#include "security/uIWSecDlg.h"

#include "rtl/typinfo.h"
#include "security/tree_items.h"
#include "security/uIWSecDlgForm.h"

namespace {
using TTrigger = void (TkelIWSecurityDlg::*)(TObject*, const std::string&);

// A handler for the page that calls Trigger on the dialog while the dialog exists, so a page that
// outlives its dialog raises nothing.
std::function<void(TObject*, const std::string&)> Relay(TkelIWSecurityDlg* Dialog, TTrigger Trigger) {
  return [dialog = TComponentRef<TkelIWSecurityDlg>(Dialog), Trigger](TObject* Sender, const std::string& Name) {
    if (dialog) (dialog.Get()->*Trigger)(Sender, Name);
  };
}

// Calls the event's handler, when it has one, with the dialog as sender.
void Raise(const std::function<void(TObject*, const std::string&)>& Handler, TkelIWSecurityDlg* Dialog,
           const std::string& Name) {
  if (Handler) Handler(Dialog, Name);
}
}  // namespace

const TClassInfo& TkelIWSecurityDlg::StaticClassInfo() {
  using D = TkelIWSecurityDlg;
  static const TClassInfo info = TClassBuilder<D>("TkelIWSecurityDlg", &TComponent::StaticClassInfo())
                                     .Prop("CanAddUser", &D::CanAddUser)
                                     .Default(true)
                                     .Prop("CanDeleteUser", &D::CanDeleteUser)
                                     .Default(true)
                                     .Prop("CanEditUser", &D::CanEditUser)
                                     .Default(true)
                                     .Prop("CanAddGroup", &D::CanAddGroup)
                                     .Default(true)
                                     .Prop("CanDeleteGroup", &D::CanDeleteGroup)
                                     .Default(true)
                                     .Prop("CanEditGroup", &D::CanEditGroup)
                                     .Default(true)
                                     .Prop("FormCaption", &D::FormCaption)
                                     .Prop("UsersCaption", &D::UsersCaption)
                                     .Prop("GroupsCaption", &D::GroupsCaption)
                                     .Prop("MembershipCaption", &D::MembershipCaption)
                                     .Prop("ShowGroups", &D::ShowGroups)
                                     .Default(true)
                                     .Prop("SecurityManager", &D::SecurityManager, &D::SetSecurityManager)
                                     .Event("OnUserAdded", &D::OnUserAdded)
                                     .Event("OnUserDeleted", &D::OnUserDeleted)
                                     .Event("OnUserEdited", &D::OnUserEdited)
                                     .Event("OnGroupAdded", &D::OnGroupAdded)
                                     .Event("OnGroupDeleted", &D::OnGroupDeleted)
                                     .Event("OnGroupEdited", &D::OnGroupEdited)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelIWSecurityDlg)

TkelIWSecurityDlg::TkelIWSecurityDlg(TComponent* AOwner)
    : TComponent(AOwner),
      FormCaption("Security Settings"),
      UsersCaption("Users"),
      GroupsCaption("Groups"),
      MembershipCaption("Membership") {}

void TkelIWSecurityDlg::Loaded() { TComponent::Loaded(); }

bool TkelIWSecurityDlg::Execute() {
  TkelSecurityManager& manager = RequireSecurityManager(FSecurityManager);
  manager.CheckBindings();
  auto* page = CreateForm<TIWSecDlgForm>();
  try {
    for (TkelBindary* binding : manager.Bindings()) binding->OpenDataSet();
    page->SetSecurityManager(&manager);
    page->SetHandlers({.UserAdded = Relay(this, &TkelIWSecurityDlg::TriggerUserAdded),
                       .UserDeleted = Relay(this, &TkelIWSecurityDlg::TriggerUserDeleted),
                       .UserEdited = Relay(this, &TkelIWSecurityDlg::TriggerUserEdited),
                       .GroupAdded = Relay(this, &TkelIWSecurityDlg::TriggerGroupAdded),
                       .GroupDeleted = Relay(this, &TkelIWSecurityDlg::TriggerGroupDeleted),
                       .GroupEdited = Relay(this, &TkelIWSecurityDlg::TriggerGroupEdited)});
    page->IWTabControl1Page0->SetVisible(true);
    page->IWTabControl1Page1->SetVisible(ShowGroups);
    page->IWTabControl1Page2->SetVisible(ShowGroups);
    page->IWTabControl1Page0->SetTitle(UsersCaption);
    page->IWTabControl1Page1->SetTitle(GroupsCaption);
    page->IWTabControl1Page2->SetTitle(MembershipCaption);
    page->Title = FormCaption;
    page->SetSwitches({.CanAddUser = CanAddUser,
                       .CanDeleteUser = CanDeleteUser,
                       .CanEditUser = CanEditUser,
                       .CanAddGroup = CanAddGroup,
                       .CanDeleteGroup = CanDeleteGroup,
                       .CanEditGroup = CanEditGroup});
  } catch (...) {
    page->Release();  // never shown; the session frees it after the request
    throw;
  }
  page->Show();
  return false;
}

void TkelIWSecurityDlg::RefreshUsers(TIWSecDlgForm& Page) {
  TkelUserBindary& users = *RequireSecurityManager(FSecurityManager).UserBindary();
  FillOwnerTrees({.Owners = users,
                  .NameField = users.UserNameField(),
                  .Rights = *users.UserPermissions(),
                  .Tree = *Page.tvUsers,
                  .TreeImages = {},
                  .Flat = *Page.tvUserMembers,
                  .FlatImages = {},
                  .PermissionImages = {},
                  .Decorated = false});
}

void TkelIWSecurityDlg::TriggerUserAdded(TObject*, const std::string& UserName) { Raise(OnUserAdded, this, UserName); }
void TkelIWSecurityDlg::TriggerUserDeleted(TObject*, const std::string& UserName) {
  Raise(OnUserDeleted, this, UserName);
}
void TkelIWSecurityDlg::TriggerUserEdited(TObject*, const std::string& UserName) {
  Raise(OnUserEdited, this, UserName);
}
void TkelIWSecurityDlg::TriggerGroupAdded(TObject*, const std::string& GroupName) {
  Raise(OnGroupAdded, this, GroupName);
}
void TkelIWSecurityDlg::TriggerGroupDeleted(TObject*, const std::string& GroupName) {
  Raise(OnGroupDeleted, this, GroupName);
}
void TkelIWSecurityDlg::TriggerGroupEdited(TObject*, const std::string& GroupName) {
  Raise(OnGroupEdited, this, GroupName);
}
