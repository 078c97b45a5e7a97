// Decoding of application/x-www-form-urlencoded bodies.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The name/value pairs in order; '+' is a space, %XX a byte. Malformed escapes are kept as text.
std::vector<std::pair<std::string, std::string>> DecodeFormData(std::string_view Body);

// Well-formed UTF-8 as RFC 3629 defines it: no overlong forms, surrogates or code points past
// U+10FFFF. Browsers send form fields so; anything else is forged and refused.
bool IsValidUtf8(std::string_view Text);
