// Embedded resources: files compiled into a library at build time (kel_embed_resources) and
// found by name — a layout by its class name, an image by its resource name.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

struct TResourceEntry {
  const char* Name;
  const unsigned char* Data;
  std::size_t Size;
};

// Registers a library's resources when it is loaded.
class TResourceRegistrar {
 public:
  TResourceRegistrar(std::initializer_list<TResourceEntry> Entries);
};

// The bytes of the named resource, or nothing.
std::optional<std::string_view> FindResource(const std::string& Name);
