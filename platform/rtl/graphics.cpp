#include "rtl/graphics.h"

#include <array>
#include <cstdio>
#include <utility>

namespace {
constexpr std::array<std::pair<const char*, TColor>, 9> kColorNames{{
    {"clNone", clNone},
    {"clBlack", clBlack},
    {"clWhite", clWhite},
    {"clRed", clRed},
    {"clBlue", clBlue},
    {"clWebRed", clWebRed},
    {"clWebBlue", clWebBlue},
    {"clWebWhite", clWebWhite},
    {"clWebBlack", clWebBlack},
}};
}  // namespace

std::optional<std::string> ColorToIdent(TColor Color) {
  for (const auto& [name, value] : kColorNames)
    if (value == Color) return std::string(name);
  return std::nullopt;
}

std::optional<TColor> IdentToColor(const std::string& Ident) {
  for (const auto& [name, value] : kColorNames)
    if (SameText(name, Ident)) return value;
  return std::nullopt;
}

std::string ColorToCss(TColor Color) {
  if (Color == clNone) return "";
  auto v = static_cast<std::uint32_t>(Color);
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
  return buf;
}

const TClassInfo& TFont::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TFont>("TFont", &TPersistent::StaticClassInfo())
                                     .Prop("Name", &TFont::Name)
                                     .Default(std::string())
                                     .Prop("Size", &TFont::Size)
                                     .Default(0)
                                     .Prop("Height", &TFont::Height)
                                     .Default(0)
                                     .Prop("Color", &TFont::Color)
                                     .Default(clNone)
                                     .Prop("Style", &TFont::Style)
                                     .Default(TFontStyles{})
                                     .Build();
  return info;
}

void TFont::Assign(const TPersistent& Source) {
  if (const auto* f = dynamic_cast<const TFont*>(&Source)) {
    Name = f->Name;
    Size = f->Size;
    Height = f->Height;
    Color = f->Color;
    Style = f->Style;
    return;
  }
  TPersistent::Assign(Source);
}

std::string TFont::Css() const {
  std::string css;
  if (!Name.empty()) css += "font-family:" + Name + ",sans-serif;";
  if (Size > 0) css += "font-size:" + std::to_string(Size) + "pt;";
  if (Color != clNone) css += "color:" + ColorToCss(Color) + ";";
  if (Style.Contains(fsBold)) css += "font-weight:bold;";
  if (Style.Contains(fsItalic)) css += "font-style:italic;";
  if (Style.Contains(fsUnderline)) css += "text-decoration:underline;";
  return css;
}
