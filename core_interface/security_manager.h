// TkelSecurityManager: the security core's component. It owns the bindings of the six security
// tables (UserBindary with UserPermissions, GroupBindary with GroupPermissions and
// GroupMembershipBindary, PermissionBindary), keeps its password step on the users data set, and
// signs users in: checks a typed password against the stored Argon2id hash, answers questions
// about the signed-in user and changes that user's password. No clear password is stored or kept.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "rtl/component.h"
#include "core_interface/audit_trail.h"
#include "core_interface/effective_access.h"
#include "core_interface/group_bindary.h"
#include "core_interface/password_policy.h"
#include "core_interface/permission_bindary.h"
#include "core_interface/user_bindary.h"

class TkelSecurityManager : public TComponent {
  KEL_CLASS
 public:
  explicit TkelSecurityManager(TComponent* AOwner);
  ~TkelSecurityManager() override;

  TkelUserBindary* UserBindary() const { return FUserBindary.get(); }
  TkelGroupBindary* GroupBindary() const { return FGroupBindary.get(); }
  TkelPermissionBindary* PermissionBindary() const { return FPermissionBindary.get(); }
  // The rules every new password must meet (the password step checks them).
  TkelPasswordPolicy* PasswordPolicy() const { return FPasswordPolicy.get(); }
  TkelAuditTrail* AuditTrail() const { return FAuditTrail.get(); }
  // The six bindings in check order: users, user permissions, groups, group permissions, group
  // memberships, permissions.
  std::array<TkelBindary*, 6> Bindings() const;
  // Raises the binding's message (TkelBindary::BoundDataSet) for the first binding, in check
  // order, without a data source or whose data source has no data set. Opens nothing.
  void CheckBindings() const;
  std::string Version() const;
  void SetVersion(const std::string&) {}  // read-only; a stored value is ignored

  // Signs the user in when the password matches the stored hash and the user is enabled, and
  // stamps the row: access count + 1, last access date and time. An unknown user, a wrong
  // password and a disabled user all answer false, after the same work, and leave nobody signed
  // in and the row unchanged.
  // The audit trail records the sign-in with the stamp, or its failure.
  bool Login(const std::string& UserName, const std::string& Password);
  void Logout() { FCurrentUserName.clear(); }
  // True after a sign-in whose password, stored before the policy was what it is now, breaks
  // it: the user should change it. Which rule it breaks is not told.
  bool PasswordNeedsChange() const { return FPasswordNeedsChange; }
  // The signed-in user's name; empty when nobody is signed in.
  const std::string& CurrentUserName() const { return FCurrentUserName; }
  // True when Typed is the signed-in user's password (checked against the stored hash).
  bool CheckCurrentPassword(const std::string& Typed);
  // Stores a hash of NewPassword for the signed-in user. Raises Exception when nobody is signed
  // in, when that user's row is gone, or with the policy's message when NewPassword breaks it
  // (an empty one among them: that would lock the user out).
  void ModifyPassword(const std::string& NewPassword);
  // True when the signed-in user holds Permission, directly or through one of its groups; the
  // answer of an access snapshot (effective_access.h), so it agrees with the two below.
  bool HasPermission(const std::string& Permission);
  // Every permission the user holds, with its sources; and every user who holds Permission.
  // Both are read from the tables as they stand now.
  std::vector<TkelEffectivePermission> EffectivePermissions(const std::string& UserName);
  std::vector<TkelPermissionHolder> HoldersOf(const std::string& Permission);

  // Subscribes the password step to the data set that UserBindary now leads to, once, and takes
  // it off the one it led to before. The user binding calls this when it is given a data source
  // and whenever it reaches its data set, so every write of that data set passes the step.
  void WatchUserDataSet();
  // The same for the audit trail's write hook on every binding's data set.
  void WatchBoundDataSet(const TkelBindary& Binding);

  void Loaded() override;

 private:
  // Positions the users data set on the signed-in user's row; false when it is gone.
  bool FindCurrentUser();

  std::unique_ptr<TkelUserBindary> FUserBindary;
  std::unique_ptr<TkelGroupBindary> FGroupBindary;
  std::unique_ptr<TkelPermissionBindary> FPermissionBindary;
  std::unique_ptr<TkelPasswordPolicy> FPasswordPolicy;
  std::unique_ptr<TkelAuditTrail> FAuditTrail;  // after the bindings: its hooks go first
  // The users data set that carries the password step, and the step's subscription there.
  TComponentRef<TDataSet> FPasswordDataSet;
  int FPasswordSubscription = 0;
  std::string FCurrentUserName;
  bool FPasswordNeedsChange = false;
};

// Manager itself; raises "You must specify a Security Controller" when it is null.
TkelSecurityManager& RequireSecurityManager(TkelSecurityManager* Manager);
