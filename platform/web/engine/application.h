// TIWApplication: one browser session. It holds the session's pages, the stack of shown pages
// (the active page is the last shown that is not released), the CSRF token its events must carry,
// the message of the last error a handler raised, and a component root for per-session objects
// of the application (a signed-in security manager, its data sets).
// WebApplication() answers the session whose request the current thread is running.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rtl/component.h"
#include "web/engine/form.h"

struct TPageView;

class TIWApplication;

// Why the server ended a signed-in session on its own: it was idle for its timeout, or its user
// signed in once more at the cap of sessions per user and this was the least recently used one.
enum class TIWSessionEnd { Expired, UserSessionCap };

// What an application checks about a session around its events, installed on the session (after
// a sign-in, say). BeforeRequest runs ahead of every event and every rendering: it answers false
// when the session may no longer do what its active page offers, after putting the session where
// it belongs (another page shown, or Terminate); the event then runs nothing. AfterEvent runs once
// an event is done, so the guard can take in what the session changed itself.
class TIWSessionGuard {
 public:
  virtual ~TIWSessionGuard() = default;
  virtual bool BeforeRequest(TIWApplication& App) = 0;
  virtual void AfterEvent(TIWApplication& /*App*/) {}
  // Once each request of the session is done and answered but for sending, while the session
  // waits for its next one: a guard may let go of what the session need not hold meanwhile.
  virtual void AfterRequest(TIWApplication& /*App*/) {}
  // The server ended the session on its own, for Why: the session's last task, in its own turn,
  // with no request (the client address is that of its last request). A guard may record it.
  virtual void Ended(TIWApplication& /*App*/, TIWSessionEnd /*Why*/) {}
};

// Handed to the work that a deferred event starts: call it once, from any thread, with what is
// left of the event; that runs in the session's turn, as the rest of the event, and then the
// request is answered.
using TIWResume = std::function<void(std::function<void()> Rest)>;

class TIWApplication {
 public:
  TIWApplication();
  ~TIWApplication();
  TIWApplication(const TIWApplication&) = delete;
  TIWApplication& operator=(const TIWApplication&) = delete;

  TIWAppForm* ActiveForm() const;
  int FormCount() const { return static_cast<int>(FForms.size()); }
  TIWAppForm* Forms(int Index) const { return FForms.at(static_cast<std::size_t>(Index)).get(); }

  const std::string& CsrfToken() const { return FCsrfToken; }
  // Owner of the application's per-session components; destroyed with the session.
  TComponent& SessionData() { return *FSessionData; }

  // The message shown on the next rendering of the active page, escaped.
  void SetError(std::string Message) { FError = std::move(Message); }
  std::string TakeError() { return std::move(FError); }

  // Asks for a fresh session id and CSRF token at the end of this request (after signing in).
  void RenewSessionId() { FRenewId = true; }
  // Ends the session at the end of this request (signing out).
  void Terminate() { FTerminated = true; }
  bool RenewRequested() { return std::exchange(FRenewId, false); }
  bool RenewPending() const { return FRenewId; }
  // The signed-in user, named in the access log ("" for none); the application sets it.
  const std::string& LogUser() const { return FLogUser; }
  void SetLogUser(std::string Name) { FLogUser = std::move(Name); }
  // A fresh CSRF token: pages rendered from now on carry it, and the old one is refused.
  void RenewCsrfToken();
  bool Terminated() const { return FTerminated; }

  void SetGuard(std::unique_ptr<TIWSessionGuard> Guard) { FGuard = std::move(Guard); }
  TIWSessionGuard* Guard() const { return FGuard.get(); }

  // For a page event's handler whose work must not hold a worker thread (a password hash, a
  // throttling delay): once the handler returns, Start is called with a resume; the session's
  // later requests wait, and no worker is taken, until the work resumes the event. Only one
  // event may be deferred at a time; async events cannot be.
  void DeferEvent(std::function<void(TIWResume)> Start) { FDeferred = std::move(Start); }
  std::function<void(TIWResume)> TakeDeferred() { return std::exchange(FDeferred, nullptr); }
  bool HasDeferred() const { return static_cast<bool>(FDeferred); }

  // The address of the client whose request is running, for the application's own records (a
  // failed sign-in's log line, throttling by address).
  const std::string& ClientAddress() const { return FClientAddress; }
  void SetClientAddress(std::string Address) { FClientAddress = std::move(Address); }

  // Used by pages and the request cycle.
  TIWAppForm* AdoptForm(std::unique_ptr<TIWAppForm> Form);
  void ShowForm(TIWAppForm* Form);
  void ReleaseForm(TIWAppForm* Form);
  void DiscardForm(TIWAppForm* Form);
  // Frees the pages released during the request; run by the request cycle after each event.
  void FreeReleasedForms();
  // The session's starting page, when it has none shown.
  TIWAppForm* EnsureActiveForm();

  // What the browser was last sent of page PageId by a partial update, for the next one to
  // compare with; dropped (null) whenever the browser may show something else.
  std::shared_ptr<TPageView> ShownView;
  int ShownViewPage = 0;

 private:
  std::vector<std::unique_ptr<TIWAppForm>> FForms;
  std::vector<TIWAppForm*> FShown;  // bottom to top
  std::unique_ptr<TComponent> FSessionData;
  std::string FCsrfToken;
  std::string FError;
  std::string FLogUser;
  std::string FClientAddress;
  std::unique_ptr<TIWSessionGuard> FGuard;
  std::function<void(TIWResume)> FDeferred;
  int FNextPageId = 1;
  bool FRenewId = false;
  bool FTerminated = false;
};

TIWApplication* WebApplication();

// Makes App the current session of this thread for the scope's lifetime.
class TIWApplicationScope {
 public:
  explicit TIWApplicationScope(TIWApplication& App);
  ~TIWApplicationScope();
  TIWApplicationScope(const TIWApplicationScope&) = delete;
  TIWApplicationScope& operator=(const TIWApplicationScope&) = delete;

 private:
  TIWApplication* FPrevious;
};
