// uIWFormPolicyDlg: TkelIWFormPolicyDlg, the non-visual component that opens the form-policy
// designer page (TIWFormPolicyDesigner) for the web page it sits on, and its ignore list of
// components that no policy may govern.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core_interface/form_policy.h"
#include "rtl/collection.h"
#include "rtl/component.h"

class TIWAppForm;
class TIWFormPolicyDesigner;

// One entry of the ignore list: a component left out of the designer page. The reference is not
// owned and reads null once the component is destroyed.
class TControlItem : public TCollectionItem {
  KEL_CLASS
 public:
  explicit TControlItem(TCollection& Collection) : TCollectionItem(Collection) {}

  TComponent* Component() const { return FComponent; }
  void SetComponent(TComponent* Value) { FComponent = Value; }

  // Copies Component from another TControlItem; any other source raises EInvalidCast and
  // changes nothing.
  void Assign(const TPersistent& Source) override;
  // The component's Name, or "Item " and the entry's index while Component is unset.
  std::string GetDisplayName() const override;

 private:
  TComponentRef<TComponent> FComponent;
};

class TControlCollection : public TCollection {
  KEL_CLASS
 public:
  explicit TControlCollection(TComponent* AOwner);

  TControlItem* Add();
  TControlItem* Insert(int Index);
  TControlItem* GetItem(int Index) const;
  // Assigns Value to the entry at Index.
  void SetItem(int Index, const TControlItem& Value);
  // True when an entry refers to this very object (identity, not name or class).
  bool IsIgnored(const TComponent* AComponent) const;
};

// Asked about every component about to be offered; Allow comes in true.
using TkelFilterComponentEvent = std::function<void(TObject* Sender, TComponent* AComponent, bool& Allow)>;

// Its ignore list exempts components from every live policy of its page (TkelPolicyExemption).
class TkelIWFormPolicyDlg : public TComponent, public TkelPolicyExemption {
  KEL_CLASS
 public:
  // Registers the seven web images of the form-policy pages.
  explicit TkelIWFormPolicyDlg(TComponent* AOwner);
  ~TkelIWFormPolicyDlg() override;

  // Creates a designer page in the current web session, fills its trees with the components of
  // this dialog's page and the stored policies of the form policy's page, and shows it.
  // Raises before any page exists when FormPolicy is unset, when the form policy or this dialog
  // has no owner, and EInvalidCast when this dialog's owner is no web page; an error while
  // loading the policies discards the page unshown.
  void Execute();

  // Fills Page's tvComponents with Form's components that are not ignored, publish Enabled,
  // Visible or ReadOnly, and that OnFilterComponent allows, grouped under their class names.
  void AddComponents(TIWAppForm& Form, TIWFormPolicyDesigner& Page);
  // Adds one component under every class entry of ClassName (a new class entry when there is
  // none), then names every entry "li" and its index. Empty names add nothing.
  void AddToList(TIWFormPolicyDesigner& Page, const std::string& ComponentName, const std::string& ClassName);
  // Fills Page's tvPolicies: each policy with its type as tag and image, its components under it.
  void AddPolicies(TIWAppForm* Form, TIWFormPolicyDesigner& Page, const TkelPolicy& Policies);
  // The image number of a desktop control class (1 to 8), 9 for any other class.
  int GetClassImage(const std::string& ClassName) const;

  // The components of the ignore list.
  bool Exempts(const TComponent& Component) const override { return FIgnoreList->IsIgnored(&Component); }

  // Published, stored with the application's page.
  TkelFormPolicy* FormPolicy() const { return FFormPolicy; }
  void SetFormPolicy(TkelFormPolicy* Value) { FFormPolicy = Value; }
  std::string FormName;
  TControlCollection* IgnoreList() const { return FIgnoreList.get(); }
  TkelFilterComponentEvent OnFilterComponent;

 private:
  TComponentRef<TkelFormPolicy> FFormPolicy;
  std::unique_ptr<TControlCollection> FIgnoreList;
};
