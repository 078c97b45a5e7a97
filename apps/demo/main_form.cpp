#include "main_form.h"

#include "web/engine/application.h"
#include "core_interface/security_manager.h"
#include "rtl/typinfo.h"
#include "password/uIWChangePasswordDlg.h"
#include "policy/uIWFormPolicyDlg.h"
#include "security/uIWSecDlg.h"

namespace {
constexpr const char* kSecurityAdmin = "SecurityAdmin";
}  // namespace

const TClassInfo& TMainForm::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TMainForm>("TMainForm", &TIWAppForm::StaticClassInfo())
                                     .Field("lbWelcome", &TMainForm::lbWelcome)
                                     .Field("btSecurity", &TMainForm::btSecurity)
                                     .Field("btChangePassword", &TMainForm::btChangePassword)
                                     .Field("btFormPolicy", &TMainForm::btFormPolicy)
                                     .Field("btLogout", &TMainForm::btLogout)
                                     .Field("ChangePasswordDlg", &TMainForm::ChangePasswordDlg)
                                     .Field("SecurityDlg", &TMainForm::SecurityDlg)
                                     .Field("btUserSettings", &TMainForm::btUserSettings)
                                     .Field("UserSettingsDlg", &TMainForm::UserSettingsDlg)
                                     .Field("FormPolicy", &TMainForm::FormPolicy)
                                     .Field("FormPolicyDlg", &TMainForm::FormPolicyDlg)
                                     .Method("IWAppFormRender", &TMainForm::IWAppFormRender)
                                     .Method("btChangePasswordClick", &TMainForm::btChangePasswordClick)
                                     .Method("btSecurityClick", &TMainForm::btSecurityClick)
                                     .Method("btUserSettingsClick", &TMainForm::btUserSettingsClick)
                                     .Method("btFormPolicyClick", &TMainForm::btFormPolicyClick)
                                     .Method("btLogoutClick", &TMainForm::btLogoutClick)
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
  btChangePassword->SetEnabled(Manager != nullptr);
}

void TMainForm::IWAppFormRender(TObject*) {
  lbWelcome->Caption = "Signed in as " + FSecurityManager->CurrentUserName();
  // Every rendering: the permission may have been taken away meanwhile.
  const bool admin = FSecurityManager->HasPermission(kSecurityAdmin);
  btSecurity->SetEnabled(admin);
  btUserSettings->SetEnabled(admin);
  btFormPolicy->SetEnabled(admin);
}

void TMainForm::btChangePasswordClick(TObject*) { ChangePasswordDlg->Execute(); }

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

void TMainForm::RequireSecurityAdmin() {
  if (!FSecurityManager->HasPermission(kSecurityAdmin))
    throw Exception("You are not allowed to change the security settings.");
}

void TMainForm::btLogoutClick(TObject*) { WebApplication().Terminate(); }
