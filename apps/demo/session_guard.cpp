#include "session_guard.h"

#include "core_interface/security_manager.h"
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

bool TDemoSessionGuard::BeforeRequest(TIWApplication& App) {
  const auto user = ReadUser();
  if (!user || !user->Enabled || user->PasswordHash != FPasswordHash) {
    App.Terminate();
    return false;
  }
  if (NeedsSecurityAdmin(App.ActiveForm()) && !HoldsSecurityAdmin()) {
    BackToMainPage(App);
    return false;
  }
  return true;
}

void TDemoSessionGuard::AfterEvent(TIWApplication&) {
  if (auto user = ReadUser()) FPasswordHash = user->PasswordHash;
}
