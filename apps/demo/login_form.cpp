#include "login_form.h"

#include <chrono>
#include <exception>
#include <memory>
#include <string>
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
  std::exception_ptr Error;  // what Login raised, shown like a handler's error
};

void Check(TAttempt& Attempt) {
  const TWipeOnExit wipePassword(Attempt.Password);
  try {
    Attempt.SignedIn = Attempt.Security.Manager->Login(Attempt.UserName, Attempt.Password);
  } catch (...) {
    Attempt.Error = std::current_exception();
  }
}

// The audit entry of an attempt refused unchecked while its user name or address is throttled.
void RecordThrottled(const std::string& UserName, const std::string& Address, std::chrono::seconds Wait) {
  TSessionSecurity security = CreateSessionSecurity(DemoSettings().DatabasePath);
  TkelAuditTrail& audit = *security.Manager->AuditTrail();
  audit.SetClientAddress(Address);
  audit.Record("signin.throttled", UserName, TkelAuditTrail::Details({{"wait seconds", std::to_string(Wait.count())}}));
}

// The rest of the click, in the session's turn once the password was checked. An attempt that
// raised (a database error) is neither a failure nor a success: it shows the error as it stands.
void Finish(TLoginForm& Form, TAttempt& attempt) {
  const TSignInOutcome outcome = attempt.Error ? TSignInOutcome::Unsettled
                                 : attempt.SignedIn ? TSignInOutcome::Succeeded
                                                    : TSignInOutcome::Failed;
  SignInGate().Throttle().Settle(attempt.UserName, attempt.Address, outcome);
  if (attempt.Error) std::rethrow_exception(attempt.Error);
  if (!attempt.SignedIn) {
    SignInFailed(attempt.UserName, attempt.Address);
    Form.lbMessage->SetCaption("The user name or password is not correct.");
    return;
  }
  SignInSucceeded(attempt.UserName, attempt.Address);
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

// A refused attempt is answered at once, having opened and hashed nothing. An admitted one checks
// the password on the sign-in gate while the session waits holding no request thread; the page
// is answered once the check is done.
void TLoginForm::btLoginClick(TObject*) {
  TIWApplication& app = WebApplication();
  auto attempt = std::make_shared<TAttempt>();
  // The typed password leaves the page at once.
  attempt->Password = std::exchange(edPassword->Text, std::string());
  attempt->UserName = edUserName->Text;
  attempt->Address = app.ClientAddress();
  TSignInGate& gate = SignInGate();
  if (const std::chrono::seconds wait = gate.Throttle().Admit(attempt->UserName, attempt->Address); wait.count() > 0) {
    TWipeOnExit wipePassword(attempt->Password);
    SignInThrottled(attempt->UserName, attempt->Address, wait);
    RecordThrottled(attempt->UserName, attempt->Address, wait);
    lbMessage->SetCaption("Too many failed sign-ins. Try again in " + std::to_string(wait.count()) + " seconds.");
    return;
  }
  try {
    attempt->Security = CreateSessionSecurity(DemoSettings().DatabasePath);
    attempt->Security.Manager->AuditTrail()->SetClientAddress(attempt->Address);
  } catch (...) {
    gate.Throttle().Settle(attempt->UserName, attempt->Address, TSignInOutcome::Unsettled);
    throw;
  }
  app.DeferEvent([this, attempt, &gate](TIWResume resume) {
    gate.Check(attempt->Address, [this, attempt, resume = std::move(resume)] {
      Check(*attempt);
      resume([this, attempt] { Finish(*this, *attempt); });
    });
  });
}
