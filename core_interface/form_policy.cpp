#include "core_interface/form_policy.h"

#include "core_interface/permission_bindary.h"
#include "rtl/typinfo.h"
#include "core_interface/version.h"

const TClassInfo& TkelFormPolicy::StaticClassInfo() {
  using F = TkelFormPolicy;
  static const TClassInfo info = TClassBuilder<F>("TkelFormPolicy", &TComponent::StaticClassInfo())
                                     .Prop("SecurityManager", &F::GetSecurityManager, &F::SetSecurityManager)
                                     .Object("Policies", &F::Policies)
                                     .Prop("Version", &F::Version, &F::SetVersion)
                                     .Default(std::string(kelSecurityVersion))
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelFormPolicy)

TkelFormPolicy::TkelFormPolicy(TComponent* AOwner)
    : TComponent(AOwner), FPolicies(std::make_unique<TkelPolicy>(*this)) {}

TkelFormPolicy::~TkelFormPolicy() = default;

std::string TkelFormPolicy::Version() const { return kelSecurityVersion; }

TkelSecurityManager& TkelFormPolicy::RequireSecurityManager() const {
  if (FSecurityManager == nullptr) throw Exception("You must specify a SecurityManager for the form policy.");
  return *FSecurityManager;
}

void TkelFormPolicy::LoadPolicies(const std::string& FormName) {
  RequireSecurityManager().PermissionBindary()->LoadPolicies(FormName, *FPolicies);
}

bool TkelFormPolicy::DeletePolicy(const std::string& FormName, const std::string& PolicyName) {
  return RequireSecurityManager().PermissionBindary()->DeletePolicy(FormName, PolicyName);
}
