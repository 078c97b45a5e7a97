// Colours and fonts, shared by the web and desktop controls. A TColor is $00BBGGRR as in the host;
// clNone means "not set" and lets the control's default show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "rtl/persistent.h"
#include "rtl/set.h"
#include "rtl/typinfo.h"

enum class TColor : std::int32_t {
  clNone = 0x1FFFFFFF,
  clBlack = 0x000000,
  clWhite = 0xFFFFFF,
  clRed = 0x0000FF,
  clBlue = 0xFF0000,
  clWebRed = 0x0000FF,
  clWebBlue = 0xFF0000,
  clWebWhite = 0xFFFFFF,
  clWebBlack = 0x000000,
};
using enum TColor;

constexpr TColor ColorFromRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<TColor>(r | (g << 8) | (b << 16));
}

// The colour's identifier for streams ("clBlue"), or nothing for a plain value.
std::optional<std::string> ColorToIdent(TColor Color);
std::optional<TColor> IdentToColor(const std::string& Ident);
// "#RRGGBB" for CSS; empty for clNone.
std::string ColorToCss(TColor Color);

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using enum TFontStyle;
KEL_ENUM_NAMES(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
using TFontStyles = TSet<TFontStyle>;

class TFont : public TPersistent {
  KEL_CLASS
 public:
  std::string Name;  // empty: the control's default family
  int Size = 0;      // points; 0: the default size
  // Pixels, as the host's: negative for the character height, positive for the cell height; 0:
  // from Size. Desktop controls draw with it when set.
  int Height = 0;
  TColor Color = clNone;
  TFontStyles Style;

  void Assign(const TPersistent& Source) override;
  void SetColor(TColor Value) { Color = Value; }
  // CSS declarations for this font ("font-family:Tahoma;font-size:10pt;..."), empty parts left out.
  std::string Css() const;
};
