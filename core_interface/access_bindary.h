// Permission assignments: rows pairing an owner (a user or a group) with a permission name.
#pragma once

#include "core_interface/bindary.h"

class TkelAccessBindary : public TkelBindary {
  KEL_CLASS
 public:
  const std::string& PermissionField() const { return FPermissionField; }
  void SetPermissionField(const std::string& Value) { FPermissionField = Value; }
  // The column of owner names: UserNameField or GroupNameField.
  virtual const std::string& OwnerField() const = 0;

  // Stores the pair; false (nothing changed) when it is stored already.
  bool GrantPermission(const std::string& Owner, const std::string& Permission);
  // Deletes the pair; false (nothing changed) when it is not stored.
  bool RevokePermission(const std::string& Owner, const std::string& Permission);

 protected:
  using TkelBindary::TkelBindary;
  // FindRecord takes [owner, permission].
  std::vector<std::string> KeyFields() const override { return {OwnerField(), FPermissionField}; }
  std::vector<std::string> KeyNouns() const override { return {OwnerNoun(), "permission name"}; }
  // What OwnerField holds, as a message calls it.
  virtual const char* OwnerNoun() const = 0;

 private:
  std::string FPermissionField = "Permission";
};

class TkelUserAccessBindary : public TkelAccessBindary {
  KEL_CLASS
 public:
  TkelUserAccessBindary(TkelSecurityManager& Manager, TPersistent* Owner, std::string Path)
      : TkelAccessBindary(Manager, Owner, std::move(Path)) {}
  const std::string& UserNameField() const { return FUserNameField; }
  void SetUserNameField(const std::string& Value) { FUserNameField = Value; }
  const std::string& OwnerField() const override { return FUserNameField; }

 protected:
  const char* OwnerNoun() const override { return "user name"; }

 private:
  std::string FUserNameField = "UserName";
};

class TkelGroupAccessBindary : public TkelAccessBindary {
  KEL_CLASS
 public:
  TkelGroupAccessBindary(TkelSecurityManager& Manager, TPersistent* Owner, std::string Path)
      : TkelAccessBindary(Manager, Owner, std::move(Path)) {}
  const std::string& GroupNameField() const { return FGroupNameField; }
  void SetGroupNameField(const std::string& Value) { FGroupNameField = Value; }
  const std::string& OwnerField() const override { return FGroupNameField; }

 protected:
  const char* OwnerNoun() const override { return "group name"; }

 private:
  std::string FGroupNameField = "GroupName";
};
