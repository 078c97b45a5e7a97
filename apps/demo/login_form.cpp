#include "login_form.h"

#include "web/engine/application.h"
#include "demo_settings.h"
#include "main_form.h"
#include "core_interface/password_hash.h"
#include "core_interface/security_manager.h"
#include "session_security.h"
#include "rtl/typinfo.h"

const TClassInfo& TLoginForm::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TLoginForm>("TLoginForm", &TIWAppForm::StaticClassInfo())
                                     .Field("edUserName", &TLoginForm::edUserName)
                                     .Field("edPassword", &TLoginForm::edPassword)
                                     .Field("btLogin", &TLoginForm::btLogin)
                                     .Field("lbMessage", &TLoginForm::lbMessage)
                                     .Method("btLoginClick", &TLoginForm::btLoginClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TLoginForm)

void TLoginForm::btLoginClick(TObject*) {
  TIWApplication& app = WebApplication();
  // The typed password leaves the page at once, whatever the outcome.
  std::string password = std::exchange(edPassword->Text, std::string());
  TkelSecurityManager* manager = CreateSessionSecurity(app.SessionData(), DemoSettings().DatabasePath);
  bool signedIn = manager->Login(edUserName->Text, password);
  WipeText(password);
  if (!signedIn) {
    delete manager->Owner();
    lbMessage->Caption = "The user name or password is not correct.";
    return;
  }
  app.RenewSessionId();
  auto* main = CreateForm<TMainForm>();
  main->SetSecurityManager(manager);
  main->Show();
  Release();
}
