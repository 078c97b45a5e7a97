// A name as the core's dialogs take it from an edit: without the blanks and tabs typed around it.
#pragma once

#include <string>

inline std::string TypedName(const std::string& Text) {
  const auto first = Text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return Text.substr(first, Text.find_last_not_of(" \t") - first + 1);
}
