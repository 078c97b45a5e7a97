// uIWSecDlg: TkelIWSecurityDlg, the non-visual component that opens the security settings page
// (TIWSecDlgForm) on an application's security manager and reports the users and groups added,
// edited and deleted there through its six events.
#pragma once

#include <memory>
#include <string>

#include "rtl/component.h"
#include "security/uIWEditGroupForm.h"
#include "security/uIWEditUserForm.h"

class TIWSecDlgForm;
class TkelSecurityManager;

class TkelIWSecurityDlg : public TComponent {
  KEL_CLASS
 public:
  explicit TkelIWSecurityDlg(TComponent* AOwner);
  ~TkelIWSecurityDlg() override;

  void Loaded() override;
  // Forgets the security manager when it goes.
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Creates the page in the current web session, hands it the security manager, the handlers, the
  // captions and the switches, opens the six data sets and shows the page; answers false at once.
  // Raises "You must specify a Security Controller" without a security manager, and the binding
  // check's message when a binding leads to no data set, before any page exists; an error while
  // opening a data set discards the page.
  bool Execute();

  TkelSecurityManager* SecurityManager() const { return FSecurityManager; }
  void SetSecurityManager(TkelSecurityManager* Value);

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
  TkelSecurityManager* FSecurityManager = nullptr;
  // What the pages' handlers reach this dialog through; emptied when the dialog goes, so a page
  // that outlives its dialog raises nothing.
  std::shared_ptr<TkelIWSecurityDlg*> FSelf;
};
