#include "core_interface/password_hook.h"

#include <functional>

#include "data/dataset.h"
#include "core_interface/password_hash.h"
#include "core_interface/user_bindary.h"

namespace {
using TBeforePost = std::function<void(TDataSet*)>;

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

// One link of the BeforePost chain: the step installed before runs first.
struct TPasswordHook {
  const TkelUserBindary* Binding;
  TBeforePost Previous;
  void operator()(TDataSet* DataSet) const {
    if (Previous) Previous(DataSet);
    HashTypedPassword(*DataSet, Binding->PasswordField());
  }
};

bool Contains(const TBeforePost& Hook, const TkelUserBindary& Binding) {
  const auto* link = Hook.target<TPasswordHook>();
  return link != nullptr && (link->Binding == &Binding || Contains(link->Previous, Binding));
}

void Remove(TBeforePost& Hook, const TkelUserBindary& Binding) {
  auto* link = Hook.target<TPasswordHook>();
  if (link == nullptr) return;
  if (link->Binding != &Binding) return Remove(link->Previous, Binding);
  TBeforePost previous = std::move(link->Previous);
  Hook = std::move(previous);
}
}  // namespace

void InstallPasswordHook(TDataSet& DataSet, const TkelUserBindary& Binding) {
  if (Contains(DataSet.BeforePost, Binding)) return;
  DataSet.BeforePost = TPasswordHook{&Binding, std::move(DataSet.BeforePost)};
}

void RemovePasswordHook(TDataSet& DataSet, const TkelUserBindary& Binding) { Remove(DataSet.BeforePost, Binding); }
