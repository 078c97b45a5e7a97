// TkelPasswordPolicy: the rules a new password must meet, on every path that stores one (the
// core's password step checks them before it hashes). They follow current guidance for
// memorised secrets: a minimum and a maximum length, no password containing the user name, and
// no password that a guesser finds early (zxcvbn's estimate of its strength, which knows common
// and leaked passwords, words, names, keyboard walks, dates and repeats); no composition rules and
// no expiry. A sub-object of the security manager, published so that a layout can tighten or
// relax each rule.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "rtl/persistent.h"

class TkelPasswordPolicy : public TPersistent {
  KEL_CLASS
 public:
  TkelPasswordPolicy() = default;
  explicit TkelPasswordPolicy(TPersistent* Owner) : FOwner(Owner) {}
  TPersistent* GetOwner() const override { return FOwner; }
  void Assign(const TPersistent& Source) override;

  // In characters (UTF-8 code points). The maximum bounds the hashing cost.
  int MinLength() const { return FMinLength; }
  void SetMinLength(int Value) { FMinLength = Value; }
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value) { FMaxLength = Value; }
  // Refuses a password that holds the user name, ignoring case.
  bool RejectUserName() const { return FRejectUserName; }
  void SetRejectUserName(bool Value) { FRejectUserName = Value; }
  // The estimated guessing effort, in bits, a password must reach; 0 turns the check off. The
  // default, 20 bits (about a million guesses), refuses the common and leaked passwords.
  int MinStrengthBits() const { return FMinStrengthBits; }
  void SetMinStrengthBits(int Value) { FMinStrengthBits = Value; }

  // The first rule Password breaks, as a message for the person who typed it, or nothing.
  std::optional<std::string> Breach(std::string_view UserName, std::string_view Password) const;

 private:
  TPersistent* FOwner = nullptr;
  int FMinLength = 8;
  int FMaxLength = 256;
  bool FRejectUserName = true;
  int FMinStrengthBits = 20;
};
