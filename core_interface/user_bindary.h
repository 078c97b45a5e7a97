// The users table: one row per user, found by user name; owns the binding of the users'
// permission assignments.
#pragma once

#include <memory>

#include "core_interface/access_bindary.h"

class TkelUserBindary : public TkelBindary {
  KEL_CLASS
 public:
  explicit TkelUserBindary(TkelSecurityManager& Manager);
  ~TkelUserBindary() override;

  const std::string& UserNameField() const { return FUserNameField; }
  void SetUserNameField(const std::string& Value) { FUserNameField = Value; }
  const std::string& FullNameField() const { return FFullNameField; }
  void SetFullNameField(const std::string& Value) { FFullNameField = Value; }
  // The column of password hashes; the manager's hook on the data set hashes what is typed in.
  const std::string& PasswordField() const { return FPasswordField; }
  void SetPasswordField(const std::string& Value) { FPasswordField = Value; }
  const std::string& AccessCountField() const { return FAccessCountField; }
  void SetAccessCountField(const std::string& Value) { FAccessCountField = Value; }
  const std::string& CreatedDateField() const { return FCreatedDateField; }
  void SetCreatedDateField(const std::string& Value) { FCreatedDateField = Value; }
  const std::string& CreatedTimeField() const { return FCreatedTimeField; }
  void SetCreatedTimeField(const std::string& Value) { FCreatedTimeField = Value; }
  const std::string& EnabledField() const { return FEnabledField; }
  void SetEnabledField(const std::string& Value) { FEnabledField = Value; }
  const std::string& LastAccessField() const { return FLastAccessField; }
  void SetLastAccessField(const std::string& Value) { FLastAccessField = Value; }
  const std::string& LastAccessTimeField() const { return FLastAccessTimeField; }
  void SetLastAccessTimeField(const std::string& Value) { FLastAccessTimeField = Value; }

  TkelUserAccessBindary* UserPermissions() const { return FUserPermissions.get(); }

 protected:
  std::vector<std::string> KeyFields() const override { return {FUserNameField}; }
  std::vector<std::string> KeyNouns() const override { return {"user name"}; }

 private:
  std::string FUserNameField = "UserName";
  std::string FFullNameField = "FullName";
  std::string FPasswordField = "Password";
  std::string FAccessCountField = "AccessCount";
  std::string FCreatedDateField = "CreatedDate";
  std::string FCreatedTimeField = "CreatedTime";
  std::string FEnabledField = "Enabled";
  std::string FLastAccessField = "LastAccess";
  std::string FLastAccessTimeField = "LastAccessTime";
  std::unique_ptr<TkelUserAccessBindary> FUserPermissions;
};
