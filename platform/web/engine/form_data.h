// Decoding of application/x-www-form-urlencoded bodies.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The name/value pairs in order; '+' is a space, %XX a byte. Malformed escapes are kept as text.
std::vector<std::pair<std::string, std::string>> DecodeFormData(std::string_view Body);
