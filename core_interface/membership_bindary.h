// Group memberships: rows pairing a user name with a group name.
#pragma once

#include "core_interface/bindary.h"

class TkelGroupMembershipBindary : public TkelBindary {
  KEL_CLASS
 public:
  TkelGroupMembershipBindary(TkelSecurityManager& Manager, TPersistent* Owner, std::string Path)
      : TkelBindary(Manager, Owner, std::move(Path)) {}
  const std::string& UserNameField() const { return FUserNameField; }
  void SetUserNameField(const std::string& Value) { FUserNameField = Value; }
  const std::string& GroupNameField() const { return FGroupNameField; }
  void SetGroupNameField(const std::string& Value) { FGroupNameField = Value; }

  // Puts the user into the group; false (nothing changed) when it is a member already.
  bool AddMember(const std::string& UserName, const std::string& GroupName);
  // Takes the user out of the group; false (nothing changed) when it was no member.
  bool RemoveMember(const std::string& UserName, const std::string& GroupName);
  // The groups the user is a member of, in row order.
  std::vector<std::string> GroupsOf(const std::string& UserName);

 protected:
  // FindRecord takes [user name, group name].
  std::vector<std::string> KeyFields() const override { return {FUserNameField, FGroupNameField}; }
  std::vector<std::string> KeyNouns() const override { return {"user name", "group name"}; }

 private:
  std::string FUserNameField = "UserName";
  std::string FGroupNameField = "GroupName";
};
