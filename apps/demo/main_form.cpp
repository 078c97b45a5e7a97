#include "main_form.h"

#include "application.h"
#include "security_manager.h"
#include "typinfo.h"
#include "uIWChangePasswordDlg.h"

const TClassInfo& TMainForm::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TMainForm>("TMainForm", &TIWAppForm::StaticClassInfo())
                                     .Field("lbWelcome", &TMainForm::lbWelcome)
                                     .Field("btSecurity", &TMainForm::btSecurity)
                                     .Field("btChangePassword", &TMainForm::btChangePassword)
                                     .Field("btFormPolicy", &TMainForm::btFormPolicy)
                                     .Field("btLogout", &TMainForm::btLogout)
                                     .Field("ChangePasswordDlg", &TMainForm::ChangePasswordDlg)
                                     .Method("IWAppFormRender", &TMainForm::IWAppFormRender)
                                     .Method("btChangePasswordClick", &TMainForm::btChangePasswordClick)
                                     .Method("btLogoutClick", &TMainForm::btLogoutClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TMainForm)

void TMainForm::SetSecurityManager(TkelSecurityManager* Manager) {
  FSecurityManager = Manager;
  ChangePasswordDlg->SetSecurityManager(Manager);
  btChangePassword->SetEnabled(Manager != nullptr);
}

void TMainForm::IWAppFormRender(TObject*) {
  lbWelcome->Caption = "Signed in as " + FSecurityManager->CurrentUserName();
}

void TMainForm::btChangePasswordClick(TObject*) { ChangePasswordDlg->Execute(); }

void TMainForm::btLogoutClick(TObject*) { WebApplication().Terminate(); }
