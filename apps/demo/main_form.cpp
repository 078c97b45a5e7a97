#include "main_form.h"

#include "access/uIWAccessReviewDlg.h"
#include "audit/uIWAuditDlg.h"
#include "password/uIWChangePasswordDlg.h"
#include "rtl/typinfo.h"
#include "policy/uIWFormPolicyDlg.h"
#include "security/uIWSecDlg.h"
#include "web/engine/application.h"

namespace {
constexpr const char* kSecurityAdmin = "SecurityAdmin";
}  // namespace

const TClassInfo& TMainForm::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TMainForm>("TMainForm", &TIWAppForm::StaticClassInfo())
                                     .KEL_FIELD(TMainForm, lbWelcome)
                                     .KEL_FIELD(TMainForm, btSecurity)
                                     .KEL_FIELD(TMainForm, btChangePassword)
                                     .KEL_FIELD(TMainForm, btFormPolicy)
                                     .KEL_FIELD(TMainForm, btLogout)
                                     .KEL_FIELD(TMainForm, lbMessage)
                                     .KEL_FIELD(TMainForm, ChangePasswordDlg)
                                     .KEL_FIELD(TMainForm, SecurityDlg)
                                     .KEL_FIELD(TMainForm, btUserSettings)
                                     .KEL_FIELD(TMainForm, UserSettingsDlg)
                                     .KEL_FIELD(TMainForm, FormPolicy)
                                     .KEL_FIELD(TMainForm, FormPolicyDlg)
                                     .KEL_FIELD(TMainForm, btAccessReview)
                                     .KEL_FIELD(TMainForm, AccessReviewDlg)
                                     .KEL_FIELD(TMainForm, btAudit)
                                     .KEL_FIELD(TMainForm, AuditDlg)
                                     .KEL_METHOD(TMainForm, IWAppFormRender)
                                     .KEL_METHOD(TMainForm, btChangePasswordClick)
                                     .KEL_METHOD(TMainForm, btSecurityClick)
                                     .KEL_METHOD(TMainForm, btUserSettingsClick)
                                     .KEL_METHOD(TMainForm, btFormPolicyClick)
                                     .KEL_METHOD(TMainForm, btAccessReviewClick)
                                     .KEL_METHOD(TMainForm, btAuditClick)
                                     .KEL_METHOD(TMainForm, btLogoutClick)
                                     .KEL_METHOD(TMainForm, ChangePasswordDlgPasswordChanged)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TMainForm)

void TMainForm::SetSecurityManager(TkelSecurityManager* Manager) {
  FSecurityManager = Manager;
  ChangePasswordDlg->SetSecurityManager(Manager);
  SecurityDlg->SetSecurityManager(Manager);
  UserSettingsDlg->SetSecurityManager(Manager);
  FormPolicy->SetSecurityManager(Manager);
  AccessReviewDlg->SetSecurityManager(Manager);
  AuditDlg->SetSecurityManager(Manager);
  btChangePassword->SetEnabled(Manager != nullptr);
}

void TMainForm::IWAppFormRender(TObject*) {
  std::string welcome = FSecurityManager ? "Signed in as " + FSecurityManager->CurrentUserName() : "Not signed in";
  if (FSecurityManager && FSecurityManager->PasswordNeedsChange())
    welcome += ". Your password no longer meets the password rules: please change it.";
  lbWelcome->SetCaption(welcome);
  // Every rendering: the permission may have been taken away meanwhile.
  const bool admin = FSecurityManager && FSecurityManager->HasPermission(kSecurityAdmin);
  btSecurity->SetEnabled(admin);
  btUserSettings->SetEnabled(admin);
  btFormPolicy->SetEnabled(admin);
  btAccessReview->SetEnabled(admin);
  btAudit->SetEnabled(admin);
  btChangePassword->SetEnabled(FSecurityManager != nullptr);
}

void TMainForm::btChangePasswordClick(TObject*) {
  lbMessage->SetCaption("");
  ChangePasswordDlg->Execute();
}

void TMainForm::ChangePasswordDlgPasswordChanged(TObject*) { lbMessage->SetCaption("Your password was changed."); }

void TMainForm::btSecurityClick(TObject*) {
  RequireSecurityAdmin();
  SecurityDlg->Execute();
}

void TMainForm::btUserSettingsClick(TObject*) {
  RequireSecurityAdmin();
  UserSettingsDlg->Execute();
}

void TMainForm::btFormPolicyClick(TObject*) {
  RequireSecurityAdmin();
  FormPolicyDlg->Execute();
}

void TMainForm::btAccessReviewClick(TObject*) {
  RequireSecurityAdmin();
  AccessReviewDlg->Execute();
}

void TMainForm::btAuditClick(TObject*) {
  RequireSecurityAdmin();
  AuditDlg->Execute();
}

void TMainForm::RequireSecurityAdmin() {
  if (!RequireSecurityManager(FSecurityManager).HasPermission(kSecurityAdmin))
    throw Exception("You are not allowed to change the security settings.");
}

void TMainForm::btLogoutClick(TObject*) {
  if (FSecurityManager) FSecurityManager->AuditTrail()->Record("signout", FSecurityManager->CurrentUserName());
  WebApplication().Terminate();
}
