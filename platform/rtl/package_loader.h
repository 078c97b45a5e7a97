// The package/unit loader. A package is a table of units, each with an initialisation and a
// finalisation. Loading a package runs the initialisations of its units in table order, each unit
// once per process however many loaded packages list it; unloading runs the finalisations in
// reverse order once the last package listing a unit is gone.
#pragma once

#include <span>
#include <string>

struct TUnitEntry {
  const char* Name;
  void (*Initialization)();  // may be null
  void (*Finalization)();    // may be null
};

using TPackageHandle = int;

// Runs the initialisations of the units not yet initialised; answers a handle for UnloadPackage.
TPackageHandle LoadUnits(std::span<const TUnitEntry> Units);
void UnloadUnits(TPackageHandle Package);

// Loads a package library from a file (its unit table is the exported symbol
// "kelPackageUnits", a function answering the table) and runs its units as LoadUnits does.
// Raises Exception naming the file and the loader's reason when the library cannot be loaded.
struct TLoadedPackage {
  void* Library = nullptr;
  TPackageHandle Units = -1;
};
TLoadedPackage LoadPackage(const std::string& FileName);
void UnloadPackage(TLoadedPackage& Package);
// The address of an exported function of a loaded package, or null.
void* GetPackageProc(const TLoadedPackage& Package, const char* Name);
