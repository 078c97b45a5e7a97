#include "login_form.h"

#include "core_interface/password_hash.h"
#include "core_interface/security_manager.h"
#include "demo_settings.h"
#include "main_form.h"
#include "rtl/typinfo.h"
#include "session_security.h"
#include "web/engine/application.h"

#include <utility>

const TClassInfo& TLoginForm::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TLoginForm>("TLoginForm", &TIWAppForm::StaticClassInfo())
                                     .KEL_FIELD(TLoginForm, edUserName)
                                     .KEL_FIELD(TLoginForm, edPassword)
                                     .KEL_FIELD(TLoginForm, btLogin)
                                     .KEL_FIELD(TLoginForm, lbMessage)
                                     .KEL_METHOD(TLoginForm, btLoginClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TLoginForm)

void TLoginForm::btLoginClick(TObject*) {
  TIWApplication& app = WebApplication();
  // The typed password leaves the page at once and is wiped when the click ends, however it ends.
  std::string password = std::exchange(edPassword->Text, std::string());
  const TWipeOnExit wipePassword(password);
  // This attempt owns its objects until it succeeds; a refusal or an error frees them.
  TSessionSecurity security = CreateSessionSecurity(DemoSettings().DatabasePath);
  if (!security.Manager->Login(edUserName->Text, password)) {
    lbMessage->Caption = "The user name or password is not correct.";
    return;
  }
  TkelSecurityManager* manager = HandOver(std::move(security), app.SessionData());
  app.RenewSessionId();
  auto* main = CreateForm<TMainForm>();
  main->SetSecurityManager(manager);
  main->Show();
  Release();
}
