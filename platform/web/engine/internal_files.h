// The registry of internal files: URLs served from embedded resources (see resources.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct TInternalFile {
  std::string_view Bytes;
  std::string ContentType;
  bool Cacheable = false;  // images: served with a long cache lifetime
};

// Maps URL (e.g. "/files/user.gif") to the resource; registering the same pair again is harmless.
void RegisterInternalFile(const std::string& Resource, const std::string& URL);
std::optional<TInternalFile> FindInternalFile(const std::string& URL);
