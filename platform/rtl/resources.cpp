#include "rtl/resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <mutex>

#include "rtl/exception.h"

namespace {
struct ResourceTable {
  std::mutex Lock;
  std::map<std::string, std::string_view, std::less<>> ByName;
  std::list<std::string> Loaded;  // bytes of the resources read from files; never moved
};

ResourceTable& Table() {
  static ResourceTable table;
  return table;
}
}  // namespace

TResourceRegistrar::TResourceRegistrar(std::initializer_list<TResourceEntry> Entries) {
  ResourceTable& t = Table();
  std::lock_guard lock(t.Lock);
  for (const TResourceEntry& e : Entries)
    t.ByName[e.Name] = std::string_view(reinterpret_cast<const char*>(e.Data), e.Size);
}

std::optional<std::string_view> FindResource(const std::string& Name) {
  ResourceTable& t = Table();
  std::lock_guard lock(t.Lock);
  auto it = t.ByName.find(Name);
  if (it == t.ByName.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> LoadResourceFolder(const std::filesystem::path& Folder, const std::string& Extension) {
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(Folder, error))
    if (entry.is_regular_file() && entry.path().extension() == Extension) files.push_back(entry.path());
  if (error) throw EFOpenError("Cannot read the folder " + Folder.string() + ": " + error.message());
  std::sort(files.begin(), files.end());
  std::vector<std::string> names;
  ResourceTable& t = Table();
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || !in.is_open()) throw EFOpenError("Cannot read " + file.string());
    std::lock_guard lock(t.Lock);
    const std::string& kept = t.Loaded.emplace_back(std::move(bytes));
    names.push_back(file.stem().string());
    t.ByName[names.back()] = kept;
  }
  return names;
}
