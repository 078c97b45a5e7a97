// TComponent: the owner tree. A component owns the components created with it as owner and
// destroys them with itself. Destruction runs in one order:
//   1. opRemove notification about the going component, to its owner's other components and to
//      every component that asked with FreeNotification;
//   2. the owned components are destroyed, last created first;
//   3. the component leaves its owner's list.
// Before step 1 every TComponentRef to it reads null, so no one reaches a half-destroyed component
// through one.
// Receivers of an opRemove notification compare the pointer only: the sender may be part-way
// through destruction.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

#include "rtl/persistent.h"
#include "rtl/set.h"

enum class TOperation { opInsert, opRemove };
using enum TOperation;

enum class TComponentStateItem { csLoading, csReading, csDesigning, csDestroying };
using enum TComponentStateItem;
using TComponentState = TSet<TComponentStateItem>;

// The host's plain event: a handler taking the object that raised it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponentRefBase;

class TComponent : public TPersistent {
  KEL_CLASS
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  TPersistent* GetOwner() const override { return FOwner; }

  const std::string& Name() const { return FName; }
  // Raises EComponentError for a name that is no identifier or that a sibling already has.
  void SetName(const std::string& Value);
  std::int64_t Tag() const { return FTag; }
  void SetTag(std::int64_t Value) { FTag = Value; }
  // Where the form designer shows a component that is no control (its icon's top-left corner);
  // stored in layouts as Left and Top by components that publish no position of their own.
  int DesignLeft() const { return FDesignLeft; }
  int DesignTop() const { return FDesignTop; }
  void SetDesignPosition(int Left, int Top) {
    FDesignLeft = Left;
    FDesignTop = Top;
  }

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int Index) const;
  int ComponentIndex() const;
  // The owned component of that name (case-insensitive), or null.
  TComponent* FindComponent(const std::string& AName) const;

  // Takes AComponent into this owner's list (it leaves its former owner's).
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);

  // Asks to be told (opRemove) before AComponent goes, whoever owns it.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  const TComponentState& ComponentState() const { return FState; }
  bool InState(TComponentStateItem Item) const { return FState.Contains(Item); }
  void SetDesigning(bool Value);

  // Streaming hooks: loading state, the visual parent of nested objects, and the children
  // written under this object.
  virtual void Loaded();
  void BeginLoading() { FState.Include(csLoading); }
  void EndLoading() { FState.Exclude(csLoading); }
  virtual void SetParentComponent(TComponent* /*Parent*/) {}
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void GetChildren(const std::function<void(TComponent*)>& Proc, const TComponent* Root) const;

  // Names of the methods that event properties are bound to, kept for writing.
  void SetHandlerName(const std::string& Event, const std::string& Method);
  std::string HandlerName(const std::string& Event) const;

  // Told of components inserted into or removed from this one's owner, and of subscriptions.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

 private:
  friend class TComponentRefBase;
  void NotifySiblings(TComponent* AComponent, TOperation Operation);
  // Takes Component's name out of this owner's index.
  void ForgetName(const TComponent& Component);

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;  // owned, in creation order
  // The named ones among them by LowerText of the name, so that a lookup (every component a
  // layout creates checks its name) does not walk the list.
  std::unordered_map<std::string, TComponent*> FNamed;
  std::vector<TComponent*> FFreeNotifies;  // both directions: who tells us and whom we tell
  std::string FName;
  std::int64_t FTag = 0;
  int FDesignLeft = 0;
  int FDesignTop = 0;
  TComponentState FState;
  std::map<std::string, std::string> FHandlerNames;
  std::vector<TComponentRefBase*> FRefs;  // guarded references to this component
};

// A non-owning reference to a component that reads null once the component is destroyed. It
// subscribes to its target, unsubscribes when it changes target or goes, and copies subscribe anew.
class TComponentRefBase {
 public:
  TComponentRefBase() = default;
  explicit TComponentRefBase(TComponent* Target) { Attach(Target); }
  TComponentRefBase(const TComponentRefBase& Other) { Attach(Other.FTarget); }
  TComponentRefBase& operator=(const TComponentRefBase& Other) {
    Reset(Other.FTarget);
    return *this;
  }
  ~TComponentRefBase() { Detach(); }

  void Reset(TComponent* Target = nullptr) {
    if (Target == FTarget) return;
    Detach();
    Attach(Target);
  }

 protected:
  TComponent* Target() const { return FTarget; }

 private:
  friend class TComponent;
  void Attach(TComponent* Target);
  void Detach();

  TComponent* FTarget = nullptr;
};

template <class T>
class TComponentRef : public TComponentRefBase {
 public:
  TComponentRef() = default;
  TComponentRef(T* Target) : TComponentRefBase(Target) {}  // NOLINT: converts like a pointer
  TComponentRef& operator=(T* Target) {
    Reset(Target);
    return *this;
  }
  T* Get() const { return static_cast<T*>(Target()); }
  operator T*() const { return Get(); }  // NOLINT: reads like a pointer
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
};

// Creates a component owned by Owner and hands back the raw pointer; the owner destroys it.
template <class T, class... Args>
T* Make(TComponent* Owner, Args&&... args) {
  return new T(Owner, std::forward<Args>(args)...);
}
