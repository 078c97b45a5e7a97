// TkelFormPolicy: the policies of the form it sits on, loaded from and deleted in the permission
// table of its security manager (a guarded reference).
//
// Live policies: a form policy streamed with an application page applies the stored policies of
// its form to that page for the signed-in user when the page is created, whenever it is given a
// security manager, and after the page's own render handler before every rendering. A policy's
// name is a permission: a user who holds it (directly or through a group) is not restricted; for
// every other user each named component of the page is disabled (enable/disable), not rendered
// (show/hide) or made read-only (read-only; a component without ReadOnly is disabled instead), or
// reported through OnCustomAction (custom action). Names the page does not hold are skipped, and
// what a policy changed goes back once the user holds it, so a grant or a revoke takes effect at
// the next rendering. While the permission data is unchanged a rendering reads nothing again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_interface/policy.h"
#include "core_interface/security_manager.h"
#include "rtl/component.h"

struct TPropInfo;

// A component that keeps some components of its form out of every policy (the form-policy
// dialog, by its ignore list). Live policies never take such a component away, neither directly
// nor through a container that holds it: a policy on that container governs its other components.
class TkelPolicyExemption {
 public:
  virtual ~TkelPolicyExemption() = default;
  virtual bool Exempts(const TComponent& Component) const = 0;
};

// Whether a component of Form that is a policy exemption exempts Component.
bool IsPolicyExempt(const TComponent& Form, const TComponent& Component);
// Whether Container holds, at any depth, a component of Form that is exempt.
bool HoldsPolicyExempt(const TComponent& Form, const TComponent& Container);

// Raised for a custom-action policy that the signed-in user does not hold, once for each of its
// components that the page holds.
using TkelCustomActionEvent =
    std::function<void(TObject* Sender, const std::string& PolicyName, TComponent* Component)>;

class TkelFormPolicy : public TComponent {
  KEL_CLASS
 public:
  explicit TkelFormPolicy(TComponent* AOwner);
  ~TkelFormPolicy() override;

  // The same collection object for the form policy's whole life; LoadPolicies refills it.
  TkelPolicy* Policies() const { return FPolicies.get(); }
  TkelSecurityManager* GetSecurityManager() const { return FSecurityManager; }
  // Applies the policies at once on a page that applies them live.
  void SetSecurityManager(TkelSecurityManager* Value);
  std::string Version() const;
  void SetVersion(const std::string&) {}  // read-only; a stored value is ignored

  // Refills Policies with the stored policies of that form, in row order.
  void LoadPolicies(const std::string& FormName);
  // Deletes the stored policy; false when that form has no policy of that name.
  bool DeletePolicy(const std::string& FormName, const std::string& PolicyName);

  // Applies the stored policies of the owner form to its components for the signed-in user (see
  // above). Does nothing without an owner or a security manager. Policies is left as it is.
  void ApplyPolicies();

  TkelCustomActionEvent OnCustomAction;

  // Hooks the owner's creation and rendering events, when it has them (an application page).
  void Loaded() override;

 private:
  TkelSecurityManager& RequireSecurityManager() const;
  // Runs after the owner's handler of that event (a notify event), keeping that handler.
  void ApplyAfter(const std::string& EventName);

  // One property a policy changed, with the value it had before and the value it was given.
  struct TRestriction {
    TComponentRef<TComponent> Component;
    const TPropInfo* Property;
    bool Before;
    bool Given;
    bool Applied;  // Before holds the value the component had when the restriction took hold
  };
  // What the policies say for the current user and data: the restrictions (in force once
  // applied) and the custom actions to report, and the change counts of the data they were
  // worked out from.
  struct TRuling {
    std::string FormName;
    std::string UserName;
    std::vector<std::uint64_t> DataChanges;
    std::vector<TRestriction> Restrictions;
    std::vector<std::pair<std::string, TComponentRef<TComponent>>> CustomActions;
  };
  // The change counts of the data sets the ruling reads, after taking in outside changes.
  std::vector<std::uint64_t> DataChanges(TkelSecurityManager& Manager) const;
  void Rule(TkelSecurityManager& Manager, TRuling& Ruling);
  // Restricts Component for the policy type, or, when Component holds an exempt component, each
  // of its children in turn; an exempt component is left alone.
  void RuleOn(TComponent& Component, TkelPolicyType Type, TRuling& Ruling) const;
  // Gives every restricted property its value before the restriction, unless it was set anew.
  void Undo();
  // Gives every restricted property its restricted value, noting the value it had the first time
  // and whenever it differs since (set by the page meanwhile).
  void Restrict();

  std::unique_ptr<TkelPolicy> FPolicies;
  std::unique_ptr<TkelPolicy> FLivePolicies;  // what the live application loads, apart from Policies
  TComponentRef<TkelSecurityManager> FSecurityManager;
  bool FLive = false;  // the owner's events are hooked
  TRuling FRuling;  // its restrictions are in force
};
