// The registry of internal files: URLs served from embedded resources (see resources.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct TInternalFile {
  std::string_view Bytes;
  std::string ContentType;
  bool Cacheable = false;  // images and fonts: served with a long cache lifetime
  std::string ETag;        // a strong validator of the bytes, quoted as sent
};

// Maps URL (e.g. "/files/user.gif") to the resource; registering the same pair again is harmless.
void RegisterInternalFile(const std::string& Resource, const std::string& URL);
std::optional<TInternalFile> FindInternalFile(const std::string& URL);

// Whether a request's If-None-Match (a list of entity tags, or "*") names File as the browser has
// it: then the answer is 304 Not Modified, without the bytes.
bool StillFresh(const TInternalFile& File, std::string_view IfNoneMatch);
