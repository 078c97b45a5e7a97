#include "package/design_units.h"

#include <vector>

#include "design/uIWSecuReg.h"
#include "package/package_units.h"

namespace {
constexpr TUnitEntry kDesignUnits[] = {
    {"uIWFormPolicyDesignerProp", nullptr, nullptr},
    {"uIWAboutKELSecurity", nullptr, nullptr},
    {"uIWSecuReg", nullptr, nullptr},
};
}  // namespace

// The loader runs a unit once per process however many packages list it, so the run-time units
// are listed here again as the ones this package requires.
std::span<const TUnitEntry> KelsecDesignUnits() {
  static const std::vector<TUnitEntry> units = [] {
    const std::span<const TUnitEntry> required = KelsecPackageUnits();
    std::vector<TUnitEntry> all(required.begin(), required.end());
    all.insert(all.end(), std::begin(kDesignUnits), std::end(kDesignUnits));
    return all;
  }();
  return units;
}

extern "C" std::span<const TUnitEntry> kelPackageUnits() { return KelsecDesignUnits(); }

// The design-time host calls it once after loading the package; an application never does.
namespace package_exports {
extern "C" void Register() { ::Register(); }
}  // namespace package_exports
