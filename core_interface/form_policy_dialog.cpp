#include "core_interface/form_policy_dialog.h"

#include "core_interface/typed_name.h"
#include "rtl/typinfo.h"

namespace {
TTreeNode* ChildNamed(const TTreeNode& Parent, const std::string& Text) {
  for (TTreeNode* c = Parent.getFirstChild(); c != nullptr; c = c->getNextSibling())
    if (c->Text() == Text) return c;
  return nullptr;
}

void SetImages(TTreeNode& Node, int Image) {
  Node.SetImageIndex(Image);
  Node.SetSelectedIndex(Image);
}
}  // namespace

const TClassInfo& TfrmFormPolicy::StaticClassInfo() {
  using F = TfrmFormPolicy;
  static const TClassInfo info = TClassBuilder<F>("TfrmFormPolicy", &TForm::StaticClassInfo())
                                     .Field("lbComponents", &F::lbComponents)
                                     .Field("tvComponents", &F::tvComponents)
                                     .Field("lbPolicies", &F::lbPolicies)
                                     .Field("tvPolicies", &F::tvPolicies)
                                     .Field("lbPolicyName", &F::lbPolicyName)
                                     .Field("edPolicyName", &F::edPolicyName)
                                     .Field("btAddPolicy", &F::btAddPolicy)
                                     .Field("btDelete", &F::btDelete)
                                     .Field("rgPolicyType", &F::rgPolicyType)
                                     .Field("btAddComponent", &F::btAddComponent)
                                     .Field("lbMessage", &F::lbMessage)
                                     .Field("ilComponents", &F::ilComponents)
                                     .Field("ilPolicies", &F::ilPolicies)
                                     .Field("btOK", &F::btOK)
                                     .Field("btCancel", &F::btCancel)
                                     .Method("btAddPolicyClick", &F::btAddPolicyClick)
                                     .Method("btDeleteClick", &F::btDeleteClick)
                                     .Method("rgPolicyTypeClick", &F::rgPolicyTypeClick)
                                     .Method("btAddComponentClick", &F::btAddComponentClick)
                                     .Method("tvPoliciesChange", &F::tvPoliciesChange)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TfrmFormPolicy)

TTreeNode* TfrmFormPolicy::SelectedPolicy() const {
  TTreeNode* node = tvPolicies->Selected();
  while (node != nullptr && node->Parent() != nullptr) node = node->Parent();
  return node;
}

void TfrmFormPolicy::btAddPolicyClick(TObject*) {
  const std::string name = TypedName(edPolicyName->Text());
  if (name.empty()) {
    lbMessage->Caption = "Type a name for the policy.";
    return;
  }
  for (TTreeNode* p = tvPolicies->Items().GetFirstNode(); p != nullptr; p = p->getNextSibling())
    if (SameText(p->Text(), name)) {
      lbMessage->Caption = "A policy named '" + p->Text() + "' already exists.";
      return;
    }
  lbMessage->Caption.clear();
  TTreeNode* policy = tvPolicies->Items().Add(nullptr, name);
  SetImages(*policy, rgPolicyType->ItemIndex() >= 0 ? rgPolicyType->ItemIndex() : 0);
  tvPolicies->SetSelected(policy);
  edPolicyName->SetText("");
}

void TfrmFormPolicy::btDeleteClick(TObject*) {
  lbMessage->Caption.clear();
  if (TTreeNode* node = tvPolicies->Selected()) node->Delete();
}

void TfrmFormPolicy::rgPolicyTypeClick(TObject*) {
  lbMessage->Caption.clear();
  if (TTreeNode* policy = SelectedPolicy(); policy != nullptr && rgPolicyType->ItemIndex() >= 0)
    SetImages(*policy, rgPolicyType->ItemIndex());
}

void TfrmFormPolicy::btAddComponentClick(TObject*) {
  TTreeNode* policy = SelectedPolicy();
  TTreeNode* chosen = tvComponents->Selected();
  if (policy == nullptr || chosen == nullptr) {
    lbMessage->Caption = "Select a policy and a component.";
    return;
  }
  lbMessage->Caption.clear();
  auto add = [&](const TTreeNode& component) {
    if (ChildNamed(*policy, component.Text()) != nullptr) return;
    SetImages(*tvPolicies->Items().AddChild(policy, component.Text()), GovernedComponentImage);
  };
  if (chosen->Parent() == nullptr) {  // a class: every component of it
    for (TTreeNode* c = chosen->getFirstChild(); c != nullptr; c = c->getNextSibling()) add(*c);
  } else {
    add(*chosen);
  }
  policy->Expand(false);
}

void TfrmFormPolicy::tvPoliciesChange(TObject*, TTreeNode*) {
  TTreeNode* policy = SelectedPolicy();
  const int type = policy != nullptr ? policy->ImageIndex() : -1;
  rgPolicyType->SetItemIndex(type >= 0 && type < rgPolicyType->Items()->Count() ? type : -1);
}
