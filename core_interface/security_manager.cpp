#include "core_interface/security_manager.h"

#include "core_interface/password_hash.h"
#include "core_interface/password_hook.h"
#include "rtl/typinfo.h"
#include "core_interface/version.h"

namespace {
// An unnamed Enabled column lets every user in; a null flag counts as disabled.
bool IsEnabled(const TField* Enabled) { return Enabled == nullptr || (!Enabled->IsNull() && Enabled->AsBoolean()); }
// Writes of a sign-in's stamp, each refused because another one stamped the row first.
constexpr int kLoginStampAttempts = 5;
}  // namespace

const TClassInfo& TkelSecurityManager::StaticClassInfo() {
  using M = TkelSecurityManager;
  static const TClassInfo info = TClassBuilder<M>("TkelSecurityManager", &TComponent::StaticClassInfo())
                                     .Object("UserBindary", &M::UserBindary)
                                     .Object("GroupBindary", &M::GroupBindary)
                                     .Object("PermissionBindary", &M::PermissionBindary)
                                     .Object("PasswordPolicy", &M::PasswordPolicy)
                                     .Object("AuditTrail", &M::AuditTrail)
                                     .Prop("Version", &M::Version, &M::SetVersion)
                                     .Default(std::string(kelSecurityVersion))
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelSecurityManager)

TkelSecurityManager::TkelSecurityManager(TComponent* AOwner)
    : TComponent(AOwner),
      FUserBindary(std::make_unique<TkelUserBindary>(*this)),
      FGroupBindary(std::make_unique<TkelGroupBindary>(*this)),
      FPermissionBindary(std::make_unique<TkelPermissionBindary>(*this)),
      FPasswordPolicy(std::make_unique<TkelPasswordPolicy>(this)),
      FAuditTrail(std::make_unique<TkelAuditTrail>(*this)) {}

TkelSecurityManager::~TkelSecurityManager() {
  // The step refers to this manager; a data set that outlives it must not keep the step.
  if (FPasswordDataSet) FPasswordDataSet->UnsubscribeBeforePost(FPasswordSubscription);
}

std::string TkelSecurityManager::Version() const { return kelSecurityVersion; }

std::array<TkelBindary*, 6> TkelSecurityManager::Bindings() const {
  return {FUserBindary.get(),
          FUserBindary->UserPermissions(),
          FGroupBindary.get(),
          FGroupBindary->GroupPermissions(),
          FGroupBindary->GroupMembershipBindary(),
          FPermissionBindary.get()};
}

void TkelSecurityManager::CheckBindings() const {
  for (const TkelBindary* binding : Bindings()) binding->BoundDataSet();
}

void TkelSecurityManager::WatchUserDataSet() {
  TDataSource* source = FUserBindary->DataSource();
  TDataSet* dataSet = source != nullptr ? source->DataSet() : nullptr;
  if (dataSet == FPasswordDataSet) return;
  if (FPasswordDataSet) FPasswordDataSet->UnsubscribeBeforePost(FPasswordSubscription);
  FPasswordDataSet = dataSet;
  if (dataSet != nullptr)
    FPasswordSubscription = dataSet->SubscribeBeforePost(
        [this](TDataSet* Rows) {
          HashTypedPassword(*Rows, FUserBindary->PasswordField(), FUserBindary->UserNameField(), *FPasswordPolicy);
        });
}

void TkelSecurityManager::WatchBoundDataSet(const TkelBindary& Binding) {
  if (&Binding == FUserBindary.get()) WatchUserDataSet();
  FAuditTrail->Watch(Binding);
}

void TkelSecurityManager::Loaded() {
  TComponent::Loaded();
  // The stored references are all resolved now.
  for (TkelBindary* binding : Bindings()) {
    binding->WatchDataSet();
    WatchBoundDataSet(*binding);
  }
}

bool TkelSecurityManager::Login(const std::string& UserName, const std::string& Password) {
  FCurrentUserName.clear();
  FPasswordNeedsChange = false;
  TkelUserBindary& users = *FUserBindary;
  // The lookup opens a closed data set, whose rows are then as fresh as a look at the change
  // counter would make them. Every column is resolved before the password is checked, so a
  // misnamed one raises whoever signs in.
  const bool found = users.FindRecord(UserName);
  TField* password = users.OpenDataSet().FieldByName(users.PasswordField());
  TField* enabled = users.OptionalField(users.EnabledField());
  TField* accessCount = users.OptionalField(users.AccessCountField());
  TField* lastAccess = users.OptionalField(users.LastAccessField());
  TField* lastAccessTime = users.OptionalField(users.LastAccessTimeField());
  // Checked even for an unknown or disabled user, so the time taken tells nothing.
  const bool match = VerifyPassword(found ? password->AsString() : std::string(), Password);
  const bool isEnabled = found && IsEnabled(enabled);
  if (!match || !isEnabled) {
    FAuditTrail->Record("signin.failure", UserName,
                        TkelAuditTrail::Details({{"reason", !found ? "unknown user" : !match ? "wrong password" : "disabled"}}));
    return false;
  }

  const TDateTime now = Now();
  const std::string checkedHash = password->AsString();
  // Another sign-in of the same user may stamp the row between this read and this write. The
  // stamp is then taken again on the row as it stands, while it is still the enabled account
  // whose password was checked; one changed meanwhile (disabled, new password, gone) signs no one in.
  for (int attempt = 1;; ++attempt) {
    try {
      FAuditTrail->ExpectSignIn(UserName);
      users.StoreRow(false, [&] {
        if (accessCount != nullptr) accessCount->SetAsInteger(accessCount->IsNull() ? 1 : accessCount->AsInteger() + 1);
        if (lastAccess != nullptr) lastAccess->SetAsDateTime(now);
        if (lastAccessTime != nullptr) lastAccessTime->SetAsDateTime(now);
      });
      break;
    } catch (const ERecordChanged&) {
      FAuditTrail->TakeUnrecordedSignIn();
      if (attempt == kLoginStampAttempts) throw;
      if (!users.FindRecord(UserName) || password->AsString() != checkedHash || !IsEnabled(enabled)) {
        FAuditTrail->Record("signin.failure", UserName, TkelAuditTrail::Details({{"reason", "changed meanwhile"}}));
        return false;
      }
    } catch (...) {
      FAuditTrail->TakeUnrecordedSignIn();
      throw;
    }
  }
  // A table without stamp columns wrote nothing: the sign-in is recorded on its own.
  if (FAuditTrail->TakeUnrecordedSignIn()) FAuditTrail->Record("signin.success", UserName);
  FCurrentUserName = UserName;
  FPasswordNeedsChange = FPasswordPolicy->Breach(UserName, Password).has_value();
  return true;
}

bool TkelSecurityManager::FindCurrentUser() { return FUserBindary->FindRecord(FCurrentUserName); }

bool TkelSecurityManager::CheckCurrentPassword(const std::string& Typed) {
  if (FCurrentUserName.empty()) return false;
  TField* password = FUserBindary->OpenDataSet().FieldByName(FUserBindary->PasswordField());
  return VerifyPassword(FindCurrentUser() ? password->AsString() : std::string(), Typed);
}

void TkelSecurityManager::ModifyPassword(const std::string& NewPassword) {
  if (FCurrentUserName.empty()) throw Exception("No user is signed in.");
  // The step takes an empty password for no change, so the policy's refusal of it is asked here.
  if (auto breach = FPasswordPolicy->Breach(FCurrentUserName, NewPassword)) throw Exception(*breach);
  // The password step hashes the new password as the row is posted.
  TField* password = FUserBindary->OpenDataSet().FieldByName(FUserBindary->PasswordField());
  if (!FindCurrentUser()) throw Exception("The signed-in user " + FCurrentUserName + " no longer exists.");
  FUserBindary->StoreRow(false, [&] { password->SetAsString(NewPassword); });
  FPasswordNeedsChange = false;
}

bool TkelSecurityManager::HasPermission(const std::string& Permission) {
  // A user disabled or deleted after signing in holds nothing from then on.
  return !FCurrentUserName.empty() && TkelAccessSnapshot::OfUser(*this, FCurrentUserName).Holds(FCurrentUserName, Permission);
}

std::vector<TkelEffectivePermission> TkelSecurityManager::EffectivePermissions(const std::string& UserName) {
  return TkelAccessSnapshot::OfUser(*this, UserName).EffectivePermissions(UserName);
}

std::vector<TkelPermissionHolder> TkelSecurityManager::HoldersOf(const std::string& Permission) {
  return TkelAccessSnapshot(*this).HoldersOf(Permission);
}

TkelSecurityManager& RequireSecurityManager(TkelSecurityManager* Manager) {
  if (Manager == nullptr) throw Exception("You must specify a Security Controller");
  return *Manager;
}
