#include "core_interface/form_policy.h"

#include <any>
#include <array>
#include <set>

#include "core_interface/permission_bindary.h"
#include "core_interface/version.h"
#include "rtl/typinfo.h"

namespace {
// The property a policy type sets and the value it gives, by type code.
struct TTypeEffect {
  const char* Property;
  bool Value;
};
constexpr TTypeEffect kDisable{"Enabled", false};
constexpr TTypeEffect kHide{"Visible", false};
constexpr TTypeEffect kReadOnly{"ReadOnly", true};

const TPropInfo* BooleanProperty(const TComponent& Component, const char* Name) {
  const TPropInfo* p = GetPropInfo(Component, Name);
  return p != nullptr && p->Kind == TTypeKind::tkBoolean ? p : nullptr;
}

bool ValueOf(const TPropInfo& Property, const TComponent& Component) {
  return std::get<bool>(Property.GetValue(Component));
}

bool Contains(const TComponent& Container, const TComponent& Component) {
  for (const TComponent* p = Component.GetParentComponent(); p != nullptr; p = p->GetParentComponent())
    if (p == &Container) return true;
  return false;
}
}  // namespace

bool IsPolicyExempt(const TComponent& Form, const TComponent& Component) {
  for (int i = 0; i < Form.ComponentCount(); ++i)
    if (const auto* exemption = dynamic_cast<const TkelPolicyExemption*>(Form.Components(i));
        exemption != nullptr && exemption->Exempts(Component))
      return true;
  return false;
}

bool HoldsPolicyExempt(const TComponent& Form, const TComponent& Container) {
  for (int i = 0; i < Form.ComponentCount(); ++i) {
    const TComponent& component = *Form.Components(i);
    if (Contains(Container, component) && IsPolicyExempt(Form, component)) return true;
  }
  return false;
}

const TClassInfo& TkelFormPolicy::StaticClassInfo() {
  using F = TkelFormPolicy;
  static const TClassInfo info = TClassBuilder<F>("TkelFormPolicy", &TComponent::StaticClassInfo())
                                     .Prop("SecurityManager", &F::GetSecurityManager, &F::SetSecurityManager)
                                     .Object("Policies", &F::Policies)
                                     // The policies live in the permission table; a layout holding
                                     // a copy would keep whatever the designer last loaded.
                                     .Stored([](const F&) { return false; })
                                     .Prop("Version", &F::Version, &F::SetVersion)
                                     .Default(std::string(kelSecurityVersion))
                                     .Event("OnCustomAction", &F::OnCustomAction)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelFormPolicy)

TkelFormPolicy::TkelFormPolicy(TComponent* AOwner)
    : TComponent(AOwner),
      FPolicies(std::make_unique<TkelPolicy>(*this)),
      FLivePolicies(std::make_unique<TkelPolicy>(*this)) {}

TkelFormPolicy::~TkelFormPolicy() = default;

void TkelFormPolicy::SetSecurityManager(TkelSecurityManager* Value) {
  if (FSecurityManager.Get() == Value) return;
  FSecurityManager = Value;
  FRuling.DataChanges.clear();  // worked out anew, and what is in force undone first
  if (FLive) ApplyPolicies();
}

std::string TkelFormPolicy::Version() const { return kelSecurityVersion; }

TkelSecurityManager& TkelFormPolicy::RequireSecurityManager() const {
  if (FSecurityManager.Get() == nullptr) throw Exception("You must specify a SecurityManager for the form policy.");
  return *FSecurityManager;
}

void TkelFormPolicy::LoadPolicies(const std::string& FormName) {
  RequireSecurityManager().PermissionBindary()->LoadPolicies(FormName, *FPolicies);
}

bool TkelFormPolicy::DeletePolicy(const std::string& FormName, const std::string& PolicyName) {
  return RequireSecurityManager().PermissionBindary()->DeletePolicy(FormName, PolicyName);
}

void TkelFormPolicy::Loaded() {
  TComponent::Loaded();
  if (InState(csDesigning) || Owner() == nullptr) return;
  ApplyAfter("OnCreate");
  ApplyAfter("OnRender");
}

void TkelFormPolicy::ApplyAfter(const std::string& EventName) {
  TComponent& form = *Owner();
  const TPropInfo* event = GetPropInfo(form, EventName);
  if (event == nullptr || event->Kind != TTypeKind::tkMethod) return;
  const std::any installed = event->GetHandler(form);
  const auto* before = std::any_cast<TNotifyEvent>(&installed);
  if (before == nullptr) return;
  TComponentRef<TkelFormPolicy> self(this);
  event->SetHandler(form, std::any(TNotifyEvent([self, handler = *before](TObject* Sender) {
                      if (handler) handler(Sender);
                      if (TkelFormPolicy* policy = self) policy->ApplyPolicies();
                    })));
  FLive = true;
}

std::vector<std::uint64_t> TkelFormPolicy::DataChanges(TkelSecurityManager& Manager) const {
  TkelUserBindary& users = *Manager.UserBindary();
  TkelGroupBindary& groups = *Manager.GroupBindary();
  const std::array<TkelBindary*, 5> read{&users, users.UserPermissions(), groups.GroupMembershipBindary(),
                                         groups.GroupPermissions(), Manager.PermissionBindary()};
  std::vector<std::uint64_t> changes;
  for (TkelBindary* binding : read) {
    TDataSet& dataSet = binding->OpenDataSet();
    dataSet.First();  // takes in what other connections stored; over unchanged data no query
    changes.push_back(dataSet.ChangeCount());
  }
  return changes;
}

void TkelFormPolicy::Rule(TkelSecurityManager& Manager, TRuling& Ruling) {
  Manager.PermissionBindary()->LoadPolicies(Ruling.FormName, *FLivePolicies);
  std::set<std::string> held, lacked;
  auto holds = [&](const std::string& permission) {
    if (held.contains(permission)) return true;
    if (lacked.contains(permission)) return false;
    const bool answer = Manager.HasPermission(permission);
    (answer ? held : lacked).insert(permission);
    return answer;
  };
  TComponent& form = *Owner();
  for (int i = 0; i < FLivePolicies->Count(); ++i) {
    const TkelPolicyItem& policy = *FLivePolicies->Items(i);
    const auto type = static_cast<TkelPolicyType>(policy.PolicyType());
    if (policy.PolicyType() > static_cast<std::uint8_t>(ptReadOnly) || holds(policy.PolicyName())) continue;
    for (const std::string& name : policy.Components()->Items()) {
      TComponent* component = form.FindComponent(name);
      if (component == nullptr || component == this) continue;
      if (type == ptCustomAction) {
        Ruling.CustomActions.emplace_back(policy.PolicyName(), component);
        continue;
      }
      RuleOn(*component, type, Ruling);
    }
  }
}

void TkelFormPolicy::RuleOn(TComponent& Component, TkelPolicyType Type, TRuling& Ruling) const {
  const TComponent& form = *Owner();
  if (IsPolicyExempt(form, Component)) return;
  if (HoldsPolicyExempt(form, Component)) {
    for (int i = 0; i < form.ComponentCount(); ++i)
      if (TComponent* child = form.Components(i); child->GetParentComponent() == &Component) RuleOn(*child, Type, Ruling);
    return;
  }
  TTypeEffect effect = Type == ptEnableDisable ? kDisable : Type == ptShowHide ? kHide : kReadOnly;
  const TPropInfo* property = BooleanProperty(Component, effect.Property);
  // What cannot be read-only is disabled, so the policy still takes its input away.
  if (property == nullptr && Type == ptReadOnly) {
    effect = kDisable;
    property = BooleanProperty(Component, effect.Property);
  }
  if (property != nullptr) Ruling.Restrictions.push_back({&Component, property, false, effect.Value, false});
}

void TkelFormPolicy::Undo() {
  // Latest first, so a property restricted twice gets its first value back. A value that someone
  // set meanwhile (the page's own render handler) is theirs and stays.
  for (auto it = FRuling.Restrictions.rbegin(); it != FRuling.Restrictions.rend(); ++it) {
    TComponent* component = it->Component;
    if (component != nullptr && it->Applied && ValueOf(*it->Property, *component) == it->Given)
      it->Property->SetValue(*component, it->Before);
  }
}

void TkelFormPolicy::Restrict() {
  for (TRestriction& r : FRuling.Restrictions) {
    TComponent* component = r.Component;
    if (component == nullptr) continue;
    const bool value = ValueOf(*r.Property, *component);
    if (!r.Applied || value != r.Given) r.Before = value;
    r.Applied = true;
    if (value != r.Given) r.Property->SetValue(*component, r.Given);
  }
}

void TkelFormPolicy::ApplyPolicies() {
  TkelSecurityManager* manager = FSecurityManager;
  if (manager == nullptr || Owner() == nullptr || InState(csDesigning)) return;
  const std::string& formName = Owner()->Name();
  const std::string& userName = manager->CurrentUserName();
  std::vector<std::uint64_t> changes = DataChanges(*manager);
  if (changes != FRuling.DataChanges || formName != FRuling.FormName || userName != FRuling.UserName) {
    TRuling ruling{formName, userName, {}, {}, {}};
    Rule(*manager, ruling);
    ruling.DataChanges = DataChanges(*manager);  // as the ruling read them
    Undo();
    FRuling = std::move(ruling);
  }
  Restrict();
  if (!OnCustomAction) return;
  for (const auto& [policyName, component] : FRuling.CustomActions)
    if (component.Get() != nullptr) OnCustomAction(this, policyName, component);
}
