// The demo's audit-trail key: a file of 64 hexadecimal digits (32 random bytes), readable by its
// owner only, made on first use. Servers that share one database must be given the same file.
#pragma once

#include <string>

// The key in the file at Path, made there when the file does not exist; Exception when it cannot
// be read or made, or holds anything but 64 hexadecimal digits.
std::string LoadOrCreateAuditKey(const std::string& Path);
