// A package library for the loader's tests: a unit table of two units that report to the test
// binary, whose second unit fails to initialise while the test asks it to.
#include <span>

#include "rtl/exception.h"
#include "rtl/package_loader.h"

// Exported by kel_rtl_tests.
extern "C" void kelTestRecordUnit(const char* Event);
extern "C" bool kelTestFailSecondUnit();

namespace {
void InitFirst() { kelTestRecordUnit("init PkgFirst"); }
void FinFirst() { kelTestRecordUnit("fin PkgFirst"); }
void InitSecond() {
  if (kelTestFailSecondUnit()) throw Exception("PkgSecond cannot start");
  kelTestRecordUnit("init PkgSecond");
}
void FinSecond() { kelTestRecordUnit("fin PkgSecond"); }

const TUnitEntry kUnits[] = {
    {"PkgFirst", InitFirst, FinFirst},
    {"PkgSecond", InitSecond, FinSecond},
};
}  // namespace

extern "C" std::span<const TUnitEntry> kelPackageUnits() { return kUnits; }
extern "C" int kelTestPackageAnswer() { return 42; }
