#include "package_loader.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <vector>

#include "exception.h"

namespace {
struct LoaderState {
  std::mutex Lock;
  std::map<std::string, int> RefCounts;            // unit name -> packages listing it
  std::map<TPackageHandle, std::vector<TUnitEntry>> Packages;
  TPackageHandle Next = 1;
};

LoaderState& State() {
  static LoaderState state;
  return state;
}
}  // namespace

TPackageHandle LoadUnits(std::span<const TUnitEntry> Units) {
  LoaderState& s = State();
  std::lock_guard lock(s.Lock);
  for (const TUnitEntry& unit : Units)
    if (s.RefCounts[unit.Name]++ == 0 && unit.Initialization != nullptr) unit.Initialization();
  TPackageHandle handle = s.Next++;
  s.Packages[handle] = std::vector<TUnitEntry>(Units.begin(), Units.end());
  return handle;
}

void UnloadUnits(TPackageHandle Package) {
  LoaderState& s = State();
  std::lock_guard lock(s.Lock);
  auto it = s.Packages.find(Package);
  if (it == s.Packages.end()) return;
  const auto& units = it->second;
  for (auto unit = units.rbegin(); unit != units.rend(); ++unit)
    if (--s.RefCounts[unit->Name] == 0 && unit->Finalization != nullptr) unit->Finalization();
  s.Packages.erase(it);
}

TLoadedPackage LoadPackage(const std::string& FileName) {
  void* library = dlopen(FileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) throw Exception("Cannot load package '" + FileName + "': " + dlerror());
  using TableFn = std::span<const TUnitEntry> (*)();
  auto table = reinterpret_cast<TableFn>(dlsym(library, "kelPackageUnits"));
  if (table == nullptr) {
    dlclose(library);
    throw Exception("Cannot load package '" + FileName + "': it has no unit table");
  }
  return TLoadedPackage{library, LoadUnits(table())};
}

void UnloadPackage(TLoadedPackage& Package) {
  if (Package.Library == nullptr) return;
  UnloadUnits(Package.Units);
  dlclose(Package.Library);
  Package = TLoadedPackage{};
}

void* GetPackageProc(const TLoadedPackage& Package, const char* Name) {
  return Package.Library == nullptr ? nullptr : dlsym(Package.Library, Name);
}
