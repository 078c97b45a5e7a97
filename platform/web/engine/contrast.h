// Readable colours: the contrast ratio of two colours as the accessibility guidelines define it,
// and the least change to a text and background pair that brings it to 4.5:1, so that the
// colours a layout names stay close to what it asked for.
#pragma once

#include "rtl/graphics.h"

double ContrastRatio(TColor A, TColor B);

inline constexpr double kReadableContrast = 4.5;

// Darkens the darker of the two colours step by step until the pair reaches kReadableContrast;
// when even black would not, the text becomes black or white, whichever reads better.
void MakeReadable(TColor& Text, TColor& Background);
