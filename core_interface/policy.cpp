#include "core_interface/policy.h"

#include "core_interface/form_policy.h"
#include "rtl/typinfo.h"

const TClassInfo& TkelPolicyItem::StaticClassInfo() {
  using I = TkelPolicyItem;
  static const TClassInfo info = TClassBuilder<I>("TkelPolicyItem", &TCollectionItem::StaticClassInfo())
                                     .Prop("PolicyName", &I::PolicyName, &I::SetPolicyName)
                                     .Default(std::string())
                                     .Prop("PolicyType", &I::PolicyType, &I::SetPolicyType)
                                     .Default(std::uint8_t{0})
                                     .Object("Components", &I::Components)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelPolicyItem)

const TClassInfo& TkelPolicy::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TkelPolicy>("TkelPolicy", &TCollection::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TkelPolicy)

TkelPolicyItem::TkelPolicyItem(TCollection& Collection)
    : TCollectionItem(Collection), FComponents(std::make_unique<TStringList>()) {}

TkelPolicyItem::~TkelPolicyItem() = default;

void TkelPolicyItem::Assign(const TPersistent& Source) {
  const auto* other = dynamic_cast<const TkelPolicyItem*>(&Source);
  if (other == nullptr) return TCollectionItem::Assign(Source);
  FPolicyName = other->FPolicyName;
  FPolicyType = other->FPolicyType;
  FComponents->Assign(*other->FComponents);
}

TkelPolicy::TkelPolicy(TkelFormPolicy& Owner)
    : TCollection(TkelPolicyItem::StaticClassInfo(), &Owner), FOwner(Owner) {}

TkelPolicyItem* TkelPolicy::Add() { return static_cast<TkelPolicyItem*>(TCollection::Add()); }

TkelPolicyItem* TkelPolicy::GetItem(int Index) const { return static_cast<TkelPolicyItem*>(TCollection::Items(Index)); }
