// TkelFormPolicy: the policies of the form it sits on, loaded from and deleted in the permission
// table of its security manager (a plain reference, cleared when the manager goes).
#pragma once

#include <memory>
#include <string>

#include "rtl/component.h"
#include "core_interface/policy.h"

class TkelSecurityManager;

class TkelFormPolicy : public TComponent {
  KEL_CLASS
 public:
  explicit TkelFormPolicy(TComponent* AOwner);
  ~TkelFormPolicy() override;

  // The same collection object for the form policy's whole life; LoadPolicies refills it.
  TkelPolicy* Policies() const { return FPolicies.get(); }
  TkelSecurityManager* GetSecurityManager() const { return FSecurityManager; }
  void SetSecurityManager(TkelSecurityManager* Value);
  std::string Version() const;
  void SetVersion(const std::string&) {}  // read-only; a stored value is ignored

  // Refills Policies with the stored policies of that form, in row order.
  void LoadPolicies(const std::string& FormName);
  // Deletes the stored policy; false when that form has no policy of that name.
  bool DeletePolicy(const std::string& FormName, const std::string& PolicyName);

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TkelSecurityManager& RequireSecurityManager() const;

  std::unique_ptr<TkelPolicy> FPolicies;
  TkelSecurityManager* FSecurityManager = nullptr;
};
