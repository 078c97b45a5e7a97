#include "session_guard.h"

#include "core_interface/security_manager.h"
#include "data/sqlite_database.h"
#include "data/sqlite_table.h"
#include "main_form.h"
#include "password/uIWChangePasswordForm.h"

namespace {
constexpr const char* kSecurityAdmin = "SecurityAdmin";

// Every page but the main page and Change Password belongs to the security settings or the
// form-policy designer.
bool NeedsSecurityAdmin(const TIWAppForm* Page) {
  return Page != nullptr && dynamic_cast<const TMainForm*>(Page) == nullptr &&
         dynamic_cast<const TIWChangePasswordForm*>(Page) == nullptr;
}

void BackToMainPage(TIWApplication& App) {
  for (int i = 0; i < App.FormCount(); ++i)
    if (dynamic_cast<TMainForm*>(App.Forms(i)) == nullptr) App.Forms(i)->Release();
  App.SetError("You no longer hold the permission for that page.");
}
}  // namespace

TDemoSessionGuard::TDemoSessionGuard(const std::string& DatabasePath, std::string UserName)
    : FSecurity(CreateSessionSecurity(DatabasePath)), FUserName(std::move(UserName)) {
  if (auto user = ReadUser()) FPasswordHash = user->PasswordHash;
}

std::optional<TDemoSessionGuard::TUserState> TDemoSessionGuard::ReadUser() {
  TkelUserBindary& users = *FSecurity.Manager->UserBindary();
  TField* password = users.OpenDataSet().FieldByName(users.PasswordField());
  TField* enabled = users.OptionalField(users.EnabledField());
  if (!users.FindRecord(Variant(FUserName))) return std::nullopt;
  return TUserState{enabled == nullptr || (!enabled->IsNull() && enabled->AsBoolean()), password->AsString()};
}

// Directly or through a group, as the security manager answers for its signed-in user.
bool TDemoSessionGuard::HoldsSecurityAdmin() {
  TkelSecurityManager& m = *FSecurity.Manager;
  if (m.UserBindary()->UserPermissions()->FindRecord(Variant::Of({FUserName, kSecurityAdmin}))) return true;
  for (const std::string& group : m.GroupBindary()->GroupMembershipBindary()->GroupsOf(FUserName))
    if (m.GroupBindary()->GroupPermissions()->FindRecord(Variant::Of({group, kSecurityAdmin}))) return true;
  return false;
}

const TSQLiteConnection* TDemoSessionGuard::SQLiteConnection() const {
  return static_cast<const TSecurityData&>(*FSecurity.Holder).Connection;
}

std::optional<TChangeMarker> TDemoSessionGuard::DatabaseMarker() const {
  const TSQLiteConnection* connection = SQLiteConnection();
  if (connection == nullptr) return std::nullopt;
  return connection->Database().Marker();
}

// A check that passed holds until a commit lands anywhere in the database (the marker moves), so
// on SQLite a request costs one look at the marker while nothing changed. The marker is taken
// before the reads: a commit during them moves it for the next request.
bool TDemoSessionGuard::BeforeRequest(TIWApplication& App) {
  const std::optional<TChangeMarker> marker = DatabaseMarker();
  const bool needsAdmin = NeedsSecurityAdmin(App.ActiveForm());
  if (marker && FPassed && *marker == FPassedAt && (FPassedWithAdmin || !needsAdmin)) return true;
  FPassed = false;
  const auto user = ReadUser();
  if (!user || !user->Enabled || user->PasswordHash != FPasswordHash) {
    RecordSessionEnd(App, !user ? "user removed" : !user->Enabled ? "user disabled" : "password changed elsewhere");
    App.Terminate();
    return false;
  }
  if (needsAdmin && !HoldsSecurityAdmin()) {
    RecordSessionEnd(App, "rights revoked: the administration pages were closed");
    BackToMainPage(App);
    return false;
  }
  if (marker) {
    FPassed = true;
    FPassedAt = *marker;
    FPassedWithAdmin = needsAdmin;
  }
  return true;
}

void TDemoSessionGuard::RecordSessionEnd(TIWApplication& App, const std::string& Reason) {
  TkelAuditTrail& audit = *FSecurity.Manager->AuditTrail();
  audit.SetClientAddress(App.ClientAddress());
  audit.Record("session.ended", FUserName, TkelAuditTrail::Details({{"reason", Reason}}));
}

void TDemoSessionGuard::Ended(TIWApplication& App, TIWSessionEnd Why) {
  RecordSessionEnd(App, Why == TIWSessionEnd::Expired ? "expired"
                                                      : "its user signed in once more at the cap of sessions per user");
}

void TDemoSessionGuard::AfterEvent(TIWApplication&) {
  // The session committed nothing since the check that passed (no commit in this process): its
  // password is the one that check saw. A commit from elsewhere is the next check's to see.
  if (const TSQLiteConnection* connection = SQLiteConnection();
      connection != nullptr && FPassed && connection->Database().CommitCount() == FPassedAt.Commits)
    return;
  if (auto user = ReadUser()) FPasswordHash = user->PasswordHash;
}

// Between requests the guard's lookups are done, and a session on its main page alone shows no
// records: neither keeps any, so an idle session costs nothing that grows with the tables. The
// next use opens the tables again on their shared snapshots.
void TDemoSessionGuard::AfterRequest(TIWApplication& App) {
  ReleaseRecords(*FSecurity.Manager);
  if (App.FormCount() != 1) return;
  if (const auto* main = dynamic_cast<const TMainForm*>(App.Forms(0)); main != nullptr && main->SecurityManager() != nullptr)
    ReleaseRecords(*main->SecurityManager());
}
