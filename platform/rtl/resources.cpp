#include "rtl/resources.h"

#include <map>
#include <mutex>

namespace {
struct ResourceTable {
  std::mutex Lock;
  std::map<std::string, std::string_view, std::less<>> ByName;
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
