// The policy model: a form policy's collection of named policies, each with a type code and the
// names of the components it acts on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "rtl/collection.h"
#include "rtl/string_list.h"

class TkelFormPolicy;

// The stored type codes. A policy item keeps its code in one byte, so codes outside the list
// (255 for "no type chosen") survive a round trip unchanged.
enum class TkelPolicyType : std::uint8_t { ptEnableDisable = 0, ptShowHide = 1, ptCustomAction = 2, ptReadOnly = 3 };
using enum TkelPolicyType;

class TkelPolicyItem : public TCollectionItem {
  KEL_CLASS
 public:
  explicit TkelPolicyItem(TCollection& Collection);
  ~TkelPolicyItem() override;

  const std::string& PolicyName() const { return FPolicyName; }
  void SetPolicyName(const std::string& Value) { FPolicyName = Value; }
  std::uint8_t PolicyType() const { return FPolicyType; }
  void SetPolicyType(std::uint8_t Value) { FPolicyType = Value; }
  TStringList* Components() const { return FComponents.get(); }

  std::string GetDisplayName() const override { return FPolicyName; }
  void Assign(const TPersistent& Source) override;

 private:
  std::string FPolicyName;
  std::uint8_t FPolicyType = static_cast<std::uint8_t>(ptEnableDisable);
  std::unique_ptr<TStringList> FComponents;
};

class TkelPolicy : public TCollection {
  KEL_CLASS
 public:
  explicit TkelPolicy(TkelFormPolicy& Owner);

  TkelPolicyItem* Add();
  TkelPolicyItem* Items(int Index) const { return GetItem(Index); }
  TkelPolicyItem* GetItem(int Index) const;
  // The form policy that owns the collection (GetOwner answers it too).
  TkelFormPolicy& FormPolicy() const { return FOwner; }

 private:
  TkelFormPolicy& FOwner;
};
