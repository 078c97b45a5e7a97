#include "rtl/component.h"

#include <algorithm>

#include "rtl/typinfo.h"

namespace {
bool IsValidIdent(const std::string& s) {
  if (s.empty()) return false;
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!alpha(s[0])) return false;
  return std::all_of(s.begin(), s.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

void Erase(std::vector<TComponent*>& list, TComponent* c) { std::erase(list, c); }
}  // namespace

const TClassInfo& TComponent::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TComponent>("TComponent", &TPersistent::StaticClassInfo())
          .Prop("Tag", &TComponent::Tag, &TComponent::SetTag)
          .Default(std::int64_t{0})
          .Build();
  return info;
}
KEL_REGISTER_CLASS(TComponent)

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  FState.Include(csDestroying);
  // Guarded references read null from here on.
  for (TComponentRefBase* ref : FRefs) ref->FTarget = nullptr;
  FRefs.clear();
  // 1. Tell the owner's other components and the subscribers.
  if (FOwner != nullptr) FOwner->NotifySiblings(this, opRemove);
  // Taken one at a time from the live list: a subscriber may free another one while it is told,
  // and the freed one then leaves this list itself.
  while (!FFreeNotifies.empty()) {
    TComponent* subscriber = FFreeNotifies.front();
    FFreeNotifies.erase(FFreeNotifies.begin());
    Erase(subscriber->FFreeNotifies, this);
    if (!subscriber->InState(csDestroying)) subscriber->Notification(this, opRemove);
  }
  // 2. Destroy what this component owns, last created first.
  while (!FComponents.empty()) delete FComponents.back();
  // 3. Leave the owner.
  if (FOwner != nullptr) {
    FOwner->ForgetName(*this);
    Erase(FOwner->FComponents, this);
  }
}

void TComponent::ForgetName(const TComponent& Component) {
  if (Component.FName.empty()) return;
  if (auto it = FNamed.find(LowerText(Component.FName)); it != FNamed.end() && it->second == &Component) FNamed.erase(it);
}

void TComponent::NotifySiblings(TComponent* AComponent, TOperation Operation) {
  if (!InState(csDestroying)) Notification(AComponent, Operation);
  // Backwards over the live list, as the host does: a receiver may free components while it is
  // told, so a copy of the list could hold freed ones. Going down from the end and clamping to
  // the new length skips no one who is still there (someone may hear it twice, which is harmless).
  for (std::size_t i = FComponents.size(); i-- > 0;) {
    if (i >= FComponents.size()) {
      if (FComponents.empty()) break;
      i = FComponents.size() - 1;
    }
    TComponent* c = FComponents[i];
    if (c != AComponent && !c->InState(csDestroying)) c->Notification(AComponent, Operation);
  }
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove) RemoveFreeNotification(AComponent);
}

void TComponent::SetName(const std::string& Value) {
  if (Value == FName) return;
  if (!Value.empty() && !IsValidIdent(Value))
    throw EComponentError("'" + Value + "' is not a valid component name");
  if (!Value.empty() && FOwner != nullptr) {
    TComponent* other = FOwner->FindComponent(Value);
    if (other != nullptr && other != this)
      throw EComponentError("A component named " + Value + " already exists");
  }
  if (FOwner != nullptr) FOwner->ForgetName(*this);
  FName = Value;
  if (FOwner != nullptr && !FName.empty()) FOwner->FNamed[LowerText(FName)] = this;
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FComponents[static_cast<std::size_t>(Index)];
}

int TComponent::ComponentIndex() const {
  if (FOwner == nullptr) return -1;
  auto& list = FOwner->FComponents;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  if (AName.empty()) return nullptr;
  auto it = FNamed.find(LowerText(AName));
  return it != FNamed.end() ? it->second : nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent->FOwner == this) return;
  if (!AComponent->FName.empty() && FindComponent(AComponent->FName) != nullptr)
    throw EComponentError("A component named " + AComponent->FName + " already exists");
  if (AComponent->FOwner != nullptr) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  if (!AComponent->FName.empty()) FNamed[LowerText(AComponent->FName)] = AComponent;
  AComponent->FOwner = this;
  // A component dropped on, or read into, a designing owner is designing too.
  if (InState(csDesigning)) AComponent->SetDesigning(true);
  NotifySiblings(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent->FOwner != this) return;
  NotifySiblings(AComponent, opRemove);
  ForgetName(*AComponent);
  Erase(FComponents, AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
    AComponent->FFreeNotifies.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr) return;
  Erase(FFreeNotifies, AComponent);
  Erase(AComponent->FFreeNotifies, this);
}

void TComponent::SetDesigning(bool Value) {
  if (Value) FState.Include(csDesigning);
  else FState.Exclude(csDesigning);
  for (TComponent* c : FComponents) c->SetDesigning(Value);
}

void TComponent::Loaded() { FState.Exclude(csLoading); }

void TComponent::GetChildren(const std::function<void(TComponent*)>& Proc, const TComponent* Root) const {
  // A root writes the owned components that no other component places inside itself.
  if (Root != this) return;
  for (TComponent* c : FComponents)
    if (c->GetParentComponent() == nullptr) Proc(c);
}

void TComponent::SetHandlerName(const std::string& Event, const std::string& Method) {
  if (Method.empty()) FHandlerNames.erase(Event);
  else FHandlerNames[Event] = Method;
}

std::string TComponent::HandlerName(const std::string& Event) const {
  auto it = FHandlerNames.find(Event);
  return it == FHandlerNames.end() ? std::string() : it->second;
}

void TComponentRefBase::Attach(TComponent* Target) {
  FTarget = Target;
  if (Target != nullptr) Target->FRefs.push_back(this);
}

void TComponentRefBase::Detach() {
  if (FTarget != nullptr) std::erase(FTarget->FRefs, this);
  FTarget = nullptr;
}
