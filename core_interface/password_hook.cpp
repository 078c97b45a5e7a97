#include "core_interface/password_hook.h"

#include "core_interface/password_hash.h"
#include "data/dataset.h"

void HashTypedPassword(TDataSet& DataSet, const std::string& PasswordField) {
  TField* field = DataSet.FieldByName(PasswordField);
  const Variant stored = field->OldValue();
  std::string typed = field->AsString();
  const TWipeOnExit wipe(typed);
  if (typed.empty()) {
    if (DataSet.State() == dsEdit) field->SetValue(stored);  // nothing typed: keep the stored hash
  } else if (stored.IsNull() || typed != stored.AsString()) {
    field->SetAsString(HashPassword(typed));
  }
}
