// TfrmFormPolicy: the desktop dialog in which a developer edits a form's policies. It shows two
// trees: tvComponents (a node per component class with the components under it; image codes 1 to
// 9 of the class images in ilComponents) and tvPolicies (a node per policy with its governed
// components under it; image code = the policy type 0 to 3 in ilPolicies, 4 for a component).
// Whoever opens it fills both trees and reads tvPolicies back after OK; the dialog's own code only
// edits tvPolicies: adds a policy, deletes the selected policy or component, sets the selected
// policy's type, and adds the selected component (or every component of a selected class) under
// the selected policy. OK answers mrOk (1), Cancel mrCancel (2).
// Layout: resources/desktop/TfrmFormPolicy.dfm.
#pragma once

#include <string>

#include "desktop/button.h"
#include "desktop/edit.h"
#include "desktop/form.h"
#include "desktop/image_list.h"
#include "desktop/label.h"
#include "desktop/radio_group.h"
#include "desktop/tree_view.h"

class TfrmFormPolicy : public TForm {
  KEL_CLASS
 public:
  explicit TfrmFormPolicy(TComponent* AOwner) : TForm(AOwner) {}

  // The image code of a component node under a policy.
  static constexpr int GovernedComponentImage = 4;

  TLabel* lbComponents = nullptr;
  TTreeView* tvComponents = nullptr;
  TLabel* lbPolicies = nullptr;
  TTreeView* tvPolicies = nullptr;
  TLabel* lbPolicyName = nullptr;
  TEdit* edPolicyName = nullptr;
  TButton* btAddPolicy = nullptr;
  TButton* btDelete = nullptr;
  TRadioGroup* rgPolicyType = nullptr;  // items in type code order
  TButton* btAddComponent = nullptr;
  TLabel* lbMessage = nullptr;  // why the last action was refused; empty after success
  TImageList* ilComponents = nullptr;
  TImageList* ilPolicies = nullptr;
  TButton* btOK = nullptr;
  TButton* btCancel = nullptr;

  // Adds a policy named as edPolicyName says, of the type chosen in rgPolicyType (enable/disable
  // when none is), unless a policy of that name exists (ignoring the case of A to Z).
  void btAddPolicyClick(TObject* Sender);
  // Deletes the selected node of tvPolicies: a policy with its components, or one component.
  void btDeleteClick(TObject* Sender);
  // Gives the selected policy the chosen type.
  void rgPolicyTypeClick(TObject* Sender);
  // Puts the selected component of tvComponents (or every component of a selected class) under
  // the selected policy, leaving out those the policy governs already.
  void btAddComponentClick(TObject* Sender);
  // Shows the selected policy's type in rgPolicyType.
  void tvPoliciesChange(TObject* Sender, TTreeNode* Node);

  // The policy of the selected node of tvPolicies (itself, or the policy a component node is
  // under); null when nothing is selected.
  TTreeNode* SelectedPolicy() const;
};
