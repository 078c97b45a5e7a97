// The fonts the layouts were designed for (Tahoma, MS Sans Serif), as metric-compatible clones
// embedded in the library: the Wine project's, LGPL-2.1-or-later (see the README). A page or a
// dialog that names them then looks as designed on a machine that has no such fonts.
#pragma once

#include <span>

struct TLayoutFont {
  const char* Family;
  bool Bold;
  const char* Resource;  // the embedded resource holding the TrueType file
  const char* FileName;  // a name to serve it under
};

std::span<const TLayoutFont> LayoutFonts();
