#include "web/engine/contrast.h"

#include <cmath>
#include <cstdint>

namespace {
double Channel(int value) {
  double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int Red(TColor c) { return static_cast<std::int32_t>(c) & 0xFF; }
int Green(TColor c) { return (static_cast<std::int32_t>(c) >> 8) & 0xFF; }
int Blue(TColor c) { return (static_cast<std::int32_t>(c) >> 16) & 0xFF; }

double Luminance(TColor c) { return 0.2126 * Channel(Red(c)) + 0.7152 * Channel(Green(c)) + 0.0722 * Channel(Blue(c)); }

TColor Scaled(TColor c, double factor) {
  auto part = [factor](int v) { return static_cast<std::uint8_t>(std::lround(v * factor)); };
  return ColorFromRGB(part(Red(c)), part(Green(c)), part(Blue(c)));
}
}  // namespace

double ContrastRatio(TColor A, TColor B) {
  double a = Luminance(A), b = Luminance(B);
  if (a < b) std::swap(a, b);
  return (a + 0.05) / (b + 0.05);
}

void MakeReadable(TColor& Text, TColor& Background) {
  if (ContrastRatio(Text, Background) >= kReadableContrast) return;
  TColor& darker = Luminance(Text) <= Luminance(Background) ? Text : Background;
  const TColor original = darker;
  for (int step = 1; step <= 50; ++step) {
    darker = Scaled(original, 1.0 - step * 0.02);
    if (ContrastRatio(Text, Background) >= kReadableContrast) return;
  }
  darker = original;
  Text = ContrastRatio(clBlack, Background) >= ContrastRatio(clWhite, Background) ? clBlack : clWhite;
}
