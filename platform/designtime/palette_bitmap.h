// The palette image of a component class, as a host reads it from the loaded packages: the bitmap
// resource named after the class name in capitals (TkelIWSecurityDlg -> "TKELIWSECURITYDLG").
// A bitmap resource holds a device-independent bitmap without the file header of a .bmp file;
// the host puts one in front so that an image reader takes it.
#pragma once

#include <optional>
#include <string>

class TClassInfo;

// The class's palette bitmap as the bytes of a .bmp file; nothing when no loaded package carries
// one, or the resource is no bitmap (shorter than its header, or not 40-byte-header format).
std::optional<std::string> PaletteBitmap(const TClassInfo& Class);
