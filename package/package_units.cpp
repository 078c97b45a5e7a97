#include "package/package_units.h"

#include "policy/uIWFormPolicyDesigner.h"

namespace {
// Units without initialisation work register their classes when the library loads; the
// designer page's unit registers it as the application's main form.
constexpr TUnitEntry kUnits[] = {
    {"uIWSecDlg", nullptr, nullptr},
    {"uIWSecDlgForm", nullptr, nullptr},
    {"uIWEditUserForm", nullptr, nullptr},
    {"uIWEditGroupForm", nullptr, nullptr},
    {"uIWChangePasswordDlg", nullptr, nullptr},
    {"uIWChangePasswordForm", nullptr, nullptr},
    {"uIWFormPolicyDlg", nullptr, nullptr},
    {"uIWFormPolicyDesigner", &InitializeIWFormPolicyDesigner, nullptr},
    {"uIWAccessReviewDlg", nullptr, nullptr},
    {"uIWAccessReviewForm", nullptr, nullptr},
    {"uIWAuditDlg", nullptr, nullptr},
    {"uIWAuditForm", nullptr, nullptr},
};
}  // namespace

std::span<const TUnitEntry> KelsecPackageUnits() { return kUnits; }

extern "C" std::span<const TUnitEntry> kelPackageUnits() { return KelsecPackageUnits(); }
