#include "core_interface/password_hook.h"

#include "core_interface/password_hash.h"
#include "core_interface/password_policy.h"
#include "data/dataset.h"
#include "rtl/exception.h"

void HashTypedPassword(TDataSet& DataSet, const std::string& PasswordField, const std::string& UserNameField,
                       const TkelPasswordPolicy& Policy) {
  TField* field = DataSet.FieldByName(PasswordField);
  const Variant stored = field->OldValue();
  std::string typed = field->AsString();
  const TWipeOnExit wipe(typed);
  if (typed.empty()) {
    if (DataSet.State() == dsEdit) field->SetValue(stored);  // nothing typed: keep the stored hash
    return;
  }
  if (!stored.IsNull() && typed == stored.AsString()) return;
  const TField* userName = DataSet.FindField(UserNameField);
  if (auto breach = Policy.Breach(userName != nullptr ? userName->AsString() : std::string(), typed))
    throw Exception(*breach);
  field->SetAsString(HashPassword(typed));
}
