#include "login_form.h"

#include <memory>
#include <utility>

#include "core_interface/password_hash.h"
#include "core_interface/security_manager.h"
#include "demo_settings.h"
#include "main_form.h"
#include "rtl/typinfo.h"
#include "session_guard.h"
#include "session_security.h"
#include "sign_in_gate.h"
#include "web/engine/application.h"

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

namespace {
// One sign-in attempt on its way through the gate: its own security objects, which the session
// gets only when the attempt succeeds, and the typed password, wiped once it has been checked.
struct TAttempt {
  TSessionSecurity Security{};
  std::string UserName;
  std::string Address;
  std::string Password;
  bool SignedIn = false;
  std::string Error;  // what Login raised, shown like a handler's error
};

void Check(TAttempt& Attempt) {
  const TWipeOnExit wipePassword(Attempt.Password);
  try {
    Attempt.SignedIn = Attempt.Security.Manager->Login(Attempt.UserName, Attempt.Password);
  } catch (const std::exception& e) {
    Attempt.Error = e.what();
  }
}

// The rest of the click, in the session's turn once the password was checked.
void Finish(TLoginForm& Form, TAttempt& attempt) {
  SignInGate().Throttle().Resolve(attempt.UserName, attempt.Address, attempt.SignedIn);
  if (!attempt.Error.empty()) throw Exception(attempt.Error);
  if (!attempt.SignedIn) {
    LogSignIn("sign-in failed", attempt.UserName, attempt.Address);
    Form.lbMessage->SetCaption("The user name or password is not correct.");
    return;
  }
  TIWApplication& app = *::WebApplication();
  TkelSecurityManager* manager = HandOver(std::move(attempt.Security), app.SessionData());
  app.SetGuard(std::make_unique<TDemoSessionGuard>(DemoSettings().DatabasePath, attempt.UserName));
  app.SetLogUser(attempt.UserName);
  app.RenewSessionId();
  auto* main = CreateForm<TMainForm>();
  main->SetSecurityManager(manager);
  main->Show();
  Form.Release();
}
}  // namespace

// The password is checked on the sign-in gate, after the throttling delay, while the session waits
// holding no request thread; the page is answered once the check is done.
void TLoginForm::btLoginClick(TObject*) {
  TIWApplication& app = WebApplication();
  auto attempt = std::make_shared<TAttempt>();
  // The typed password leaves the page at once.
  attempt->Password = std::exchange(edPassword->Text, std::string());
  attempt->UserName = edUserName->Text;
  attempt->Address = app.ClientAddress();
  attempt->Security = CreateSessionSecurity(DemoSettings().DatabasePath);
  TkelAuditTrail& audit = *attempt->Security.Manager->AuditTrail();
  audit.SetClientAddress(attempt->Address);
  TSignInGate& gate = SignInGate();
  const auto answerAt = gate.Throttle().Reserve(attempt->UserName, attempt->Address);
  if (answerAt > std::chrono::steady_clock::now()) {
    LogSignIn("sign-in throttled", attempt->UserName, attempt->Address);
    audit.Record("signin.throttled", attempt->UserName);
  }
  app.DeferEvent([this, attempt, answerAt, &gate](TIWResume resume) {
    gate.CheckAt(answerAt, [this, attempt, resume = std::move(resume)] {
      Check(*attempt);
      resume([this, attempt] { Finish(*this, *attempt); });
    });
  });
}

