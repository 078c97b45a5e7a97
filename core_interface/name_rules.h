// The rules that every user name, group name and permission name keeps, whichever page, binding
// or back end stores it: no control characters (tabs, line breaks and the like), no blank at
// either end, and at most kMaxNameLength characters. New databases check the same in their
// tables (schema.cpp); rows stored before the rules came stay readable.
#pragma once

#include <cstddef>
#include <string>

inline constexpr std::size_t kMaxNameLength = 64;

// Raises Exception with a plain message that calls the name Noun ("user name") when Name breaks
// a rule.
void CheckName(const std::string& Noun, const std::string& Name);
