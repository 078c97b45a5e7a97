// Embedded resources: files compiled into a library at build time (kel_embed_resources) and
// found by name — a layout by its class name, an image by its resource name.
#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Registers every file of Folder whose name ends in Extension (".dfm") under its name without the
// extension, in place of an embedded resource of that name: an application serves layouts saved
// by the designer without being built again. Answers the names registered; raises EFOpenError
// when the folder or a file cannot be read.
std::vector<std::string> LoadResourceFolder(const std::filesystem::path& Folder, const std::string& Extension);
