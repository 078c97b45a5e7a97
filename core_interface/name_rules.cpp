#include "core_interface/name_rules.h"

#include "rtl/exception.h"

namespace {
// C0 controls, DEL, and C1 controls (U+0080 to U+009F, which UTF-8 writes as C2 80 to C2 9F).
bool HasControlCharacter(const std::string& Name) {
  for (std::size_t i = 0; i < Name.size(); ++i) {
    const auto c = static_cast<unsigned char>(Name[i]);
    if (c < 0x20 || c == 0x7f) return true;
    if (c == 0xc2 && i + 1 < Name.size() && static_cast<unsigned char>(Name[i + 1]) <= 0x9f) return true;
  }
  return false;
}

// Characters, as UTF-8 counts them: every byte that does not continue one.
std::size_t Characters(const std::string& Name) {
  std::size_t count = 0;
  for (char c : Name) count += (static_cast<unsigned char>(c) & 0xc0) != 0x80 ? 1 : 0;
  return count;
}
}  // namespace

void CheckName(const std::string& Noun, const std::string& Name) {
  const std::string a = "A " + Noun;
  if (HasControlCharacter(Name)) throw Exception(a + " cannot contain control characters such as tabs or line breaks.");
  if (!Name.empty() && (Name.front() == ' ' || Name.back() == ' ')) throw Exception(a + " cannot begin or end with a blank.");
  if (Characters(Name) > kMaxNameLength)
    throw Exception(a + " can be at most " + std::to_string(kMaxNameLength) + " characters long.");
}
