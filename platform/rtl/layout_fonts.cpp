#include "rtl/layout_fonts.h"

namespace {
constexpr TLayoutFont kFonts[] = {
    {"Tahoma", false, "kel_font_tahoma", "tahoma.ttf"},
    {"Tahoma", true, "kel_font_tahoma_bold", "tahoma-bold.ttf"},
    {"MS Sans Serif", false, "kel_font_ms_sans_serif", "ms-sans-serif.ttf"},
};
}  // namespace

std::span<const TLayoutFont> LayoutFonts() { return kFonts; }
