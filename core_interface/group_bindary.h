// The groups table: one row per group, found by group name; owns the bindings of the groups'
// permission assignments and of the memberships.
#pragma once

#include <memory>

#include "core_interface/access_bindary.h"
#include "core_interface/membership_bindary.h"

class TkelGroupBindary : public TkelBindary {
  KEL_CLASS
 public:
  explicit TkelGroupBindary(TkelSecurityManager& Manager);
  ~TkelGroupBindary() override;

  const std::string& GroupNameField() const { return FGroupNameField; }
  void SetGroupNameField(const std::string& Value) { FGroupNameField = Value; }
  const std::string& GroupDescriptionField() const { return FGroupDescriptionField; }
  void SetGroupDescriptionField(const std::string& Value) { FGroupDescriptionField = Value; }

  TkelGroupAccessBindary* GroupPermissions() const { return FGroupPermissions.get(); }
  TkelGroupMembershipBindary* GroupMembershipBindary() const { return FGroupMembershipBindary.get(); }

 protected:
  std::vector<std::string> KeyFields() const override { return {FGroupNameField}; }
  std::vector<std::string> KeyNouns() const override { return {"group name"}; }

 private:
  std::string FGroupNameField = "GroupName";
  std::string FGroupDescriptionField = "GroupDescription";
  std::unique_ptr<TkelGroupAccessBindary> FGroupPermissions;
  std::unique_ptr<TkelGroupMembershipBindary> FGroupMembershipBindary;
};
