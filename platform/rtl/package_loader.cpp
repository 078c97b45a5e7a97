#include "rtl/package_loader.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <vector>

#include "rtl/exception.h"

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
  std::size_t started = 0;  // units of this table counted so far
  try {
    for (; started < Units.size(); ++started) {
      const TUnitEntry& unit = Units[started];
      int& count = s.RefCounts[unit.Name];
      if (count == 0 && unit.Initialization != nullptr) unit.Initialization();
      ++count;
    }
  } catch (...) {
    // A unit that fails to start fails the load: what this load started stops again, in reverse,
    // and a later load starts it anew.
    while (started-- > 0) {
      const TUnitEntry& unit = Units[started];
      if (--s.RefCounts[unit.Name] == 0 && unit.Finalization != nullptr) unit.Finalization();
    }
    throw;
  }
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
  std::string failure;
  try {
    return TLoadedPackage{library, LoadUnits(table())};
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "a unit failed to initialise";
  }
  // Closed only once the unit's exception is gone: its code and class may live in the library.
  dlclose(library);
  throw Exception("Cannot load package '" + FileName + "': " + failure);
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
