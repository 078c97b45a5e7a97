// uIWFormPolicyDesigner: the form-policy designer page. The left tree holds the policies of a
// form policy, each with the components it governs as children; the right tree the components of
// the application's page under their class names. The user adds and deletes policies, gives each
// a type, puts components under a policy, and saves with OK.
//
// Each tree keeps a selection index (-1: none) beside its own selected item. The page never
// reloads its trees: changes stay in them until OK stores them, except Delete Policy, which
// deletes the stored policy at once.
#pragma once

#include <set>
#include <string>

#include "core_interface/form_policy.h"
#include "rtl/string_list.h"
#include "web/controls/button.h"
#include "web/controls/containers.h"
#include "web/controls/edit.h"
#include "web/controls/image_file.h"
#include "web/controls/label.h"
#include "web/controls/radio_group.h"
#include "web/controls/tree_view.h"
#include "web/engine/form.h"

class TIWFormPolicyDesigner : public TIWAppForm {
  KEL_CLASS
 public:
  explicit TIWFormPolicyDesigner(TComponent* AOwner) : TIWAppForm(AOwner) {}

  // The layout's controls (resources/layouts/TIWFormPolicyDesigner.dfm).
  TIWRegion* IWRegion2 = nullptr;
  TIWImageFile* IWImageFile1 = nullptr;
  TIWLabel* lbFormPolicy = nullptr;
  TIWRegion* IWRegion1 = nullptr;
  TIWEdit* edAddPolicy = nullptr;
  TIWButton* btAddPolicy = nullptr;
  TIWButton* btDelPolicy = nullptr;
  TIWLabel* lbWarning = nullptr;
  TIWLabel* lbPolicies = nullptr;
  TIWTreeView* tvPolicies = nullptr;
  TIWRadioGroup* rgPolicyType = nullptr;
  TIWButton* btAddComp = nullptr;
  TIWButton* btDelComp = nullptr;
  TIWLabel* lbComponents = nullptr;
  TIWTreeView* tvComponents = nullptr;
  TIWButton* btOK = nullptr;
  TIWButton* btCancel = nullptr;

  // Page events: creation (no selections, no type chosen, no warning, Add Policy disabled) and
  // rendering (the buttons and the radio group follow the selections).
  void IWAppFormCreate(TObject* Sender);
  void IWAppFormRender(TObject* Sender);

  // Moves Tree's highlight: the entry at PreviousIndex (when there is one) shows its plain text
  // in blue, Item its current caption highlighted in white.
  void SelectTVItem(TIWTreeViewItem& Item, TIWTreeView& Tree, int PreviousIndex);
  void tvPoliciesTreeItemClick(TObject* Sender, TIWTreeViewItem* Item);
  void tvComponentsTreeItemClick(TObject* Sender, TIWTreeViewItem* Item);
  // Add Policy is enabled while the edit holds text.
  void edAddPolicyAsyncKeyUp(TObject* Sender, TStringList* EventParams);
  void btAddPolicyClick(TObject* Sender);
  void btDelPolicyClick(TObject* Sender);
  void btAddCompClick(TObject* Sender);
  void btDelCompClick(TObject* Sender);
  void rgPolicyTypeClick(TObject* Sender);
  void btOKClick(TObject* Sender);
  void btCancelClick(TObject* Sender);

  // Rebuilds Policies from tvPolicies and stores each policy under DialogFormName. The permission
  // data set is opened for the work when closed and closed again afterwards, also on errors.
  void SavePolicies();

  // The four state values Execute sets. Policies is the form policy's collection; both read null
  // once the form policy is destroyed.
  TkelFormPolicy* FormPolicy() const { return FFormPolicy; }
  void SetFormPolicy(TkelFormPolicy* Value) { FFormPolicy = Value; }
  std::string PolicyFormName;
  TkelPolicy* Policies() const;
  void SetPolicies(TkelPolicy* Value);
  std::string DialogFormName;

  // The offered containers that hold a component the dialog ignores: a policy on one governs its
  // other components only, and the page says so when a policy names one.
  std::set<std::string> ExemptHolders;
  // Shows that warning in lbWarning when a policy of tvPolicies names such a container.
  void WarnOfExemptHolders();

  int PolicySelection() const { return FPolicyIndex; }
  int ComponentSelection() const { return FComponentIndex; }

 private:
  // Policies and the security manager of the form policy that owns them; raises when either is
  // gone.
  TkelPolicy& RequirePolicies() const;
  TkelSecurityManager& PoliciesManager() const;

  TComponentRef<TkelFormPolicy> FFormPolicy;
  TkelPolicy* FPolicies = nullptr;
  TComponentRef<TkelFormPolicy> FPoliciesOwner;  // guards FPolicies
  int FPolicyIndex = -1;
  int FComponentIndex = -1;
};

// The unit's initialisation: registers the designer page as the application's main form.
void InitializeIWFormPolicyDesigner();
