// uIWSecDlg: TkelIWSecurityDlg, the non-visual component that opens the security settings page
// (TIWSecDlgForm) on an application's security manager and reports the users and groups added,
// edited and deleted there through its six events.
#pragma once

#include <string>

#include "core_interface/security_manager.h"
#include "rtl/component.h"
#include "security/uIWEditGroupForm.h"
#include "security/uIWEditUserForm.h"

class TIWSecDlgForm;

class TkelIWSecurityDlg : public TComponent {
  KEL_CLASS
 public:
  explicit TkelIWSecurityDlg(TComponent* AOwner);

  void Loaded() override;

  // Creates the page in the current web session, hands it the security manager, the handlers, the
  // captions and the switches, opens the six data sets (in the manager's binding order) and shows
  // the page; answers false at once.
  // Raises "You must specify a Security Controller" without a security manager, and the binding
  // check's message when a binding leads to no data set, before any page exists; an error while
  // opening a data set discards the page.
  bool Execute();

  // Not owned; reads null once the manager is destroyed, whoever owns it.
  TkelSecurityManager* SecurityManager() const { return FSecurityManager; }
  void SetSecurityManager(TkelSecurityManager* Value) { FSecurityManager = Value; }

  // Refills Page's tvUsers and tvUserMembers from this dialog's security manager with plain items
  // (caption and plain text, no names or images); the selection indices stay.
  void RefreshUsers(TIWSecDlgForm& Page);

  // Raise the matching event, when it has a handler, with this dialog as sender.
  void TriggerUserAdded(TObject* Sender, const std::string& UserName);
  void TriggerUserDeleted(TObject* Sender, const std::string& UserName);
  void TriggerUserEdited(TObject* Sender, const std::string& UserName);
  void TriggerGroupAdded(TObject* Sender, const std::string& GroupName);
  void TriggerGroupDeleted(TObject* Sender, const std::string& GroupName);
  void TriggerGroupEdited(TObject* Sender, const std::string& GroupName);

  // Published, stored with the application's page.
  bool CanAddUser = true;
  bool CanDeleteUser = true;
  bool CanEditUser = true;
  bool CanAddGroup = true;
  bool CanDeleteGroup = true;
  bool CanEditGroup = true;
  std::string FormCaption;
  std::string UsersCaption;
  std::string GroupsCaption;
  std::string MembershipCaption;
  bool ShowGroups = true;
  TkelUserEvent OnUserAdded;
  TkelUserEvent OnUserDeleted;
  TkelUserEvent OnUserEdited;
  TkelGroupEvent OnGroupAdded;
  TkelGroupEvent OnGroupDeleted;
  TkelGroupEvent OnGroupEdited;

 private:
  TComponentRef<TkelSecurityManager> FSecurityManager;
};
