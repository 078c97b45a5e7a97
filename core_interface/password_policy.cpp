#include "core_interface/password_policy.h"

#include <zxcvbn.h>

#include <algorithm>
#include <cctype>

#include "rtl/exception.h"
#include "rtl/typinfo.h"

const TClassInfo& TkelPasswordPolicy::StaticClassInfo() {
  using P = TkelPasswordPolicy;
  static const TClassInfo info = TClassBuilder<P>("TkelPasswordPolicy", &TPersistent::StaticClassInfo())
                                     .Prop("MinLength", &P::MinLength, &P::SetMinLength)
                                     .Default(8)
                                     .Prop("MaxLength", &P::MaxLength, &P::SetMaxLength)
                                     .Default(256)
                                     .Prop("RejectUserName", &P::RejectUserName, &P::SetRejectUserName)
                                     .Default(true)
                                     .Prop("MinStrengthBits", &P::MinStrengthBits, &P::SetMinStrengthBits)
                                     .Default(20)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelPasswordPolicy)

namespace {
// Code points of UTF-8 text: every byte that does not continue a sequence.
std::size_t CodePoints(std::string_view Text) {
  return static_cast<std::size_t>(
      std::count_if(Text.begin(), Text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Lower(std::string_view Text) {
  std::string out(Text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// zxcvbn's estimate, in bits, with the user name among the words a guesser tries first. Its
// dictionaries are built into the library and only read, so sessions may call it at once.
double StrengthBits(const std::string& UserName, const std::string& Password) {
  const char* userWords[] = {UserName.c_str(), nullptr};
  return ZxcvbnMatch(Password.c_str(), UserName.empty() ? nullptr : userWords, nullptr);
}
}  // namespace

void TkelPasswordPolicy::Assign(const TPersistent& Source) {
  const auto* other = dynamic_cast<const TkelPasswordPolicy*>(&Source);
  if (other == nullptr) return TPersistent::Assign(Source);
  FMinLength = other->FMinLength;
  FMaxLength = other->FMaxLength;
  FRejectUserName = other->FRejectUserName;
  FMinStrengthBits = other->FMinStrengthBits;
}

std::optional<std::string> TkelPasswordPolicy::Breach(std::string_view UserName, std::string_view Password) const {
  if (Password.empty()) return "The new password must not be empty.";
  const std::size_t length = CodePoints(Password);
  if (FMinLength > 0 && length < static_cast<std::size_t>(FMinLength))
    return "The password must have at least " + std::to_string(FMinLength) + " characters.";
  if (FMaxLength > 0 && length > static_cast<std::size_t>(FMaxLength))
    return "The password must have at most " + std::to_string(FMaxLength) + " characters.";
  if (FRejectUserName && !UserName.empty() && Lower(Password).find(Lower(UserName)) != std::string::npos)
    return std::string("The password must not contain the user name.");
  if (FMinStrengthBits > 0 && StrengthBits(std::string(UserName), std::string(Password)) < FMinStrengthBits)
    return std::string("This password is too common; choose another.");
  return std::nullopt;
}
