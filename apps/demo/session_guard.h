// TDemoSessionGuard: what the demo re-checks about a signed-in session before each of its events
// and renderings. The user must still exist and be enabled, and the password must be the one the
// session signed in with (or set itself since); otherwise the session ends and the browser is back
// at the sign-in page. The security and form-policy pages also need SecurityAdmin still: without
// it the session goes back to the main page. It reads through a connection of its own, so the
// cursors of the pages' data sets stay where the pages put them. Every session the server ends
// (by these checks, idle past its timeout, or at its user's cap of sessions) it records in the
// audit trail.
#pragma once

#include <optional>
#include <string>

#include "data/sqlite_database.h"
#include "session_security.h"
#include "web/engine/application.h"

class TDemoSessionGuard : public TIWSessionGuard {
 public:
  TDemoSessionGuard(const std::string& DatabasePath, std::string UserName);

  bool BeforeRequest(TIWApplication& App) override;
  // The session's own password change (Change Password, or an administrator's own row) is its own.
  void AfterEvent(TIWApplication& App) override;
  void AfterRequest(TIWApplication& App) override;
  // Records that the server ended the session (idle past its timeout, or at the user's cap).
  void Ended(TIWApplication& App, TIWSessionEnd Why) override;

 private:
  struct TUserState {
    bool Enabled;
    std::string PasswordHash;
  };
  std::optional<TUserState> ReadUser();
  bool HoldsSecurityAdmin();
  // The audit entry of a session the server ends (or of administration pages it closes).
  void RecordSessionEnd(TIWApplication& App, const std::string& Reason);
  // The guard's SQLite connection; null on PostgreSQL, whose tables change apart.
  const TSQLiteConnection* SQLiteConnection() const;
  // The SQLite database's change marker now; nothing on PostgreSQL.
  std::optional<TChangeMarker> DatabaseMarker() const;

  TSessionSecurity FSecurity;
  std::string FUserName;
  std::string FPasswordHash;
  // The last check that passed: at which marker, and whether it covered SecurityAdmin.
  bool FPassed = false;
  bool FPassedWithAdmin = false;
  TChangeMarker FPassedAt;
};
