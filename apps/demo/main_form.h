// TMainForm: the demo's main page, reached only by signing in. It holds the package's dialog
// components in its stored layout and a few sample controls that form policies can govern.
#pragma once

#include "core_interface/security_manager.h"
#include "rtl/component.h"
#include "web/controls/button.h"
#include "web/controls/label.h"
#include "web/engine/form.h"

class TkelFormPolicy;
class TkelIWAccessReviewDlg;
class TkelIWAuditDlg;
class TkelIWChangePasswordDlg;
class TkelIWFormPolicyDlg;
class TkelIWSecurityDlg;

class TMainForm : public TIWAppForm {
  KEL_CLASS
 public:
  explicit TMainForm(TComponent* AOwner) : TIWAppForm(AOwner) {}

  TIWLabel* lbWelcome = nullptr;
  TIWButton* btSecurity = nullptr;
  TIWButton* btChangePassword = nullptr;
  TIWButton* btFormPolicy = nullptr;
  TIWButton* btLogout = nullptr;
  TIWLabel* lbMessage = nullptr;  // confirms what a dialog did
  TkelIWChangePasswordDlg* ChangePasswordDlg = nullptr;
  TkelIWSecurityDlg* SecurityDlg = nullptr;
  TIWButton* btUserSettings = nullptr;
  TkelIWSecurityDlg* UserSettingsDlg = nullptr;  // the same pages with the Users tab only
  // The page's policies, applied live, and the designer that edits them.
  TkelFormPolicy* FormPolicy = nullptr;
  TkelIWFormPolicyDlg* FormPolicyDlg = nullptr;
  TIWButton* btAccessReview = nullptr;
  TkelIWAccessReviewDlg* AccessReviewDlg = nullptr;
  TIWButton* btAudit = nullptr;
  TkelIWAuditDlg* AuditDlg = nullptr;

  // The signed-in session's manager, not owned; the dialogs of the page are bound to it. Once it
  // is destroyed the page shows nobody signed in and opens nothing.
  TkelSecurityManager* SecurityManager() const { return FSecurityManager.Get(); }
  void SetSecurityManager(TkelSecurityManager* Manager);

  void IWAppFormRender(TObject* Sender);
  void btChangePasswordClick(TObject* Sender);
  // Opens the security settings for a user holding SecurityAdmin, checked again here.
  void btSecurityClick(TObject* Sender);
  void btUserSettingsClick(TObject* Sender);
  // Opens the form-policy designer for this page, likewise for SecurityAdmin only.
  void btFormPolicyClick(TObject* Sender);
  // Opens the access review, likewise for SecurityAdmin only.
  void btAccessReviewClick(TObject* Sender);
  // Opens the audit trail, likewise for SecurityAdmin only.
  void btAuditClick(TObject* Sender);
  void btLogoutClick(TObject* Sender);
  void ChangePasswordDlgPasswordChanged(TObject* Sender);

 private:
  // Raises unless the signed-in user holds SecurityAdmin.
  void RequireSecurityAdmin();
  TComponentRef<TkelSecurityManager> FSecurityManager;
};
