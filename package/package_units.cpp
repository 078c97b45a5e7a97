#include "package/package_units.h"

#include "design/uIWSecuReg.h"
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
    {"uIWFormPolicyDesignerProp", nullptr, nullptr},
    {"uIWAboutKELSecurity", nullptr, nullptr},
    {"uIWAuditDlg", nullptr, nullptr},
    {"uIWAuditForm", nullptr, nullptr},
    {"uIWSecuReg", nullptr, nullptr},
};
}  // namespace

std::span<const TUnitEntry> KelsecPackageUnits() { return kUnits; }

extern "C" std::span<const TUnitEntry> kelPackageUnits() { return KelsecPackageUnits(); }

// The design-time host calls it once after loading the package; an application never does.
namespace package_exports {
extern "C" void Register() { ::Register(); }
}  // namespace package_exports
