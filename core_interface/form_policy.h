// TkelFormPolicy: the policies of the form it sits on, loaded from and deleted in the permission
// table of its security manager (a guarded reference: null once the manager goes).
#pragma once

#include <memory>
#include <string>

#include "core_interface/policy.h"
#include "core_interface/security_manager.h"
#include "rtl/component.h"

class TkelFormPolicy : public TComponent {
  KEL_CLASS
 public:
  explicit TkelFormPolicy(TComponent* AOwner);
  ~TkelFormPolicy() override;

  // The same collection object for the form policy's whole life; LoadPolicies refills it.
  TkelPolicy* Policies() const { return FPolicies.get(); }
  TkelSecurityManager* GetSecurityManager() const { return FSecurityManager; }
  void SetSecurityManager(TkelSecurityManager* Value) { FSecurityManager = Value; }
  std::string Version() const;
  void SetVersion(const std::string&) {}  // read-only; a stored value is ignored

  // Refills Policies with the stored policies of that form, in row order.
  void LoadPolicies(const std::string& FormName);
  // Deletes the stored policy; false when that form has no policy of that name.
  bool DeletePolicy(const std::string& FormName, const std::string& PolicyName);

 private:
  TkelSecurityManager& RequireSecurityManager() const;

  std::unique_ptr<TkelPolicy> FPolicies;
  TComponentRef<TkelSecurityManager> FSecurityManager;
};
