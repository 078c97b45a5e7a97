#include "designtime/palette_bitmap.h"

#include <cctype>
#include <cstdint>

#include "rtl/resources.h"
#include "rtl/typinfo.h"

namespace {
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kFileHeaderSize = 14;

std::uint32_t ReadU32(std::string_view Bytes, std::size_t Offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(Bytes[Offset + static_cast<std::size_t>(i)]);
  return v;
}

std::uint16_t ReadU16(std::string_view Bytes, std::size_t Offset) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(Bytes[Offset]) |
                                    (static_cast<unsigned char>(Bytes[Offset + 1]) << 8));
}

void AppendU32(std::string& Out, std::uint32_t V) {
  for (int i = 0; i < 4; ++i) Out += static_cast<char>((V >> (8 * i)) & 0xFF);
}
}  // namespace

std::optional<std::string> PaletteBitmap(const TClassInfo& Class) {
  std::string name = Class.Name;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto dib = FindResource(name);
  if (!dib || dib->size() < kInfoHeaderSize || ReadU32(*dib, 0) != kInfoHeaderSize) return std::nullopt;
  // The colour table follows the header: ClrUsed entries, or all 2^bits of a paletted bitmap.
  const std::uint16_t bits = ReadU16(*dib, 14);
  std::uint32_t colours = ReadU32(*dib, 32);
  if (colours == 0 && bits <= 8) colours = 1u << bits;
  const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + 4 * colours;
  std::string file = "BM";
  AppendU32(file, static_cast<std::uint32_t>(kFileHeaderSize + dib->size()));
  AppendU32(file, 0);
  AppendU32(file, pixelOffset);
  file += *dib;
  return file;
}
