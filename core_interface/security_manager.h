// TkelSecurityManager: the security core's component. It owns the bindings of the six security
// tables (UserBindary with UserPermissions, GroupBindary with GroupPermissions and
// GroupMembershipBindary, PermissionBindary), keeps the password hook on the users data set, and
// signs users in: checks a typed password against the stored Argon2id hash, answers questions
// about the signed-in user and changes that user's password. No clear password is stored or kept.
#pragma once

#include <memory>
#include <string>

#include "rtl/component.h"
#include "core_interface/group_bindary.h"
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
  std::string Version() const;
  void SetVersion(const std::string&) {}  // read-only; a stored value is ignored

  // Signs the user in when the password matches the stored hash and the user is enabled, and
  // stamps the row: access count + 1, last access date and time. An unknown user, a wrong
  // password and a disabled user all answer false, after the same work, and leave nobody signed
  // in and the row unchanged.
  bool Login(const std::string& UserName, const std::string& Password);
  void Logout() { FCurrentUserName.clear(); }
  // The signed-in user's name; empty when nobody is signed in.
  const std::string& CurrentUserName() const { return FCurrentUserName; }
  // True when Typed is the signed-in user's password (checked against the stored hash).
  bool CheckCurrentPassword(const std::string& Typed);
  // Stores a hash of NewPassword for the signed-in user. Raises Exception when nobody is signed
  // in, when that user's row is gone, or when NewPassword is empty (that would lock the user out).
  void ModifyPassword(const std::string& NewPassword);
  // True when the signed-in user holds Permission, directly or through one of its groups.
  bool HasPermission(const std::string& Permission);

  // Puts the password hook on the data set that UserBindary now leads to (and takes it off the
  // one it led to before). Setting a binding's DataSource, loading and every sign-in operation
  // do this; call it after giving the users data source another data set.
  void HookUserDataSet();

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Positions the users data set on the signed-in user's row; false when it is gone.
  bool FindCurrentUser();

  std::unique_ptr<TkelUserBindary> FUserBindary;
  std::unique_ptr<TkelGroupBindary> FGroupBindary;
  std::unique_ptr<TkelPermissionBindary> FPermissionBindary;
  TDataSet* FHookedDataSet = nullptr;  // the users data set carrying the hook; told when it goes
  std::string FCurrentUserName;
};
