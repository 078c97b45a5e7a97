#include "web/http/log_text.h"

#include <cstdio>

namespace {

// The length of the well-formed UTF-8 sequence at the start of S and its code point, or 0 when
// it is not one (RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF).
std::size_t Utf8Sequence(std::string_view S, char32_t& Code) {
  const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(S[I]); };
  const unsigned char Lead = Byte(0);
  std::size_t Length = 0;
  char32_t Min = 0;
  if (Lead >= 0xc2 && Lead <= 0xdf) {
    Length = 2;
    Min = 0x80;
  } else if (Lead >= 0xe0 && Lead <= 0xef) {
    Length = 3;
    Min = 0x800;
  } else if (Lead >= 0xf0 && Lead <= 0xf4) {
    Length = 4;
    Min = 0x10000;
  } else {
    return 0;
  }
  if (S.size() < Length) return 0;
  Code = Lead & (0x7fu >> Length);  // the lead byte's payload bits
  for (std::size_t I = 1; I < Length; ++I) {
    if ((Byte(I) & 0xc0) != 0x80) return 0;
    Code = (Code << 6) | (Byte(I) & 0x3f);
  }
  if (Code < Min || Code > 0x10ffff || (Code >= 0xd800 && Code <= 0xdfff)) return 0;
  return Length;
}

void Escape(std::string& Out, const char* Format, unsigned Value) {
  char Text[8];
  std::snprintf(Text, sizeof Text, Format, Value);
  Out += Text;
}

}  // namespace

std::string LogText(std::string_view Text, bool Field) {
  std::string Out;
  Out.reserve(Text.size());
  while (!Text.empty()) {
    const auto Byte = static_cast<unsigned char>(Text.front());
    if (Byte < 0x80) {
      if (Byte < 0x20 || Byte == 0x7f || (Field && Byte == ' ')) Escape(Out, "\\x%02x", Byte);
      else if (Byte == '\\') Out += "\\\\";
      else Out += static_cast<char>(Byte);
      Text.remove_prefix(1);
      continue;
    }
    char32_t Code = 0;
    const std::size_t Length = Utf8Sequence(Text, Code);
    if (Length == 0) {
      Escape(Out, "\\x%02x", Byte);
      Text.remove_prefix(1);
    } else {
      if (Code <= 0x9f || Code == 0x2028 || Code == 0x2029) Escape(Out, "\\u%04x", static_cast<unsigned>(Code));
      else Out.append(Text.substr(0, Length));
      Text.remove_prefix(Length);
    }
  }
  return Out;
}
