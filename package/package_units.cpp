#include "package/package_units.h"

namespace {
// Units without initialisation work register their classes when the library loads.
constexpr TUnitEntry kUnits[] = {
    {"uIWSecDlg", nullptr, nullptr},
    {"uIWSecDlgForm", nullptr, nullptr},
    {"uIWEditUserForm", nullptr, nullptr},
    {"uIWEditGroupForm", nullptr, nullptr},
    {"uIWChangePasswordDlg", nullptr, nullptr},
    {"uIWChangePasswordForm", nullptr, nullptr},
};
}  // namespace

std::span<const TUnitEntry> KelsecPackageUnits() { return kUnits; }

extern "C" std::span<const TUnitEntry> kelPackageUnits() { return KelsecPackageUnits(); }
