// The permissions table. A row with an empty form name is a plain permission; a row with a form
// name is a policy of that form: KeyField holds the policy name, ItemField the comma-joined
// component names and ActionField the type code. Names are unique per form.
#pragma once

#include <cstdint>

#include "core_interface/bindary.h"

class TkelPolicy;

class TkelPermissionBindary : public TkelBindary {
  KEL_CLASS
 public:
  explicit TkelPermissionBindary(TkelSecurityManager& Manager) : TkelBindary(Manager, nullptr, "PermissionBindary") {}

  // The column of permission (and policy) names, which FindRecord compares.
  const std::string& KeyField() const { return FKeyField; }
  void SetKeyField(const std::string& Value) { FKeyField = Value; }
  const std::string& ItemField() const { return FItemField; }
  void SetItemField(const std::string& Value) { FItemField = Value; }
  const std::string& ActionField() const { return FActionField; }
  void SetActionField(const std::string& Value) { FActionField = Value; }
  const std::string& FormNameField() const { return FFormNameField; }
  void SetFormNameField(const std::string& Value) { FFormNameField = Value; }

  // Replaces the row of this policy name and form name, or adds one; true = a row was added.
  bool StorePolicy(const std::string& PolicyName, const std::string& Components, const std::string& FormName,
                   std::uint8_t PolicyType);
  // Refills Policies with the form's policies in row order (components split on ",").
  void LoadPolicies(const std::string& FormName, TkelPolicy& Policies);
  // Deletes the form's policy of that name; false (nothing changed) when there is none.
  bool DeletePolicy(const std::string& FormName, const std::string& PolicyName);

 protected:
  std::vector<std::string> KeyFields() const override { return {FKeyField}; }
  std::vector<std::string> KeyNouns() const override { return {"permission name"}; }

 private:
  // Positions the data set on the row of the policy; false when it is not stored.
  bool FindPolicy(const std::string& FormName, const std::string& PolicyName);

  std::string FKeyField = "Permission";
  std::string FItemField = "Items";
  std::string FActionField = "Action";
  std::string FFormNameField = "FormName";
};
