#include "design/uIWFormPolicyDesignerProp.h"

#include "core_interface/form_policy.h"
#include "core_interface/form_policy_dialog.h"
#include "core_interface/security_manager.h"
#include "data/dataset_open_state.h"
#include "designtime/designer.h"
#include "policy/policy_images.h"

const TClassInfo& TkelIWFormPolicyProperty::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TkelIWFormPolicyProperty>("TkelIWFormPolicyProperty", &TPropertyEditor::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TkelIWFormPolicyProperty)

TDataSet& CheckFormPolicyBindings(const TkelFormPolicy& FormPolicy) {
  TkelSecurityManager* manager = FormPolicy.GetSecurityManager();
  if (manager == nullptr) throw Exception("You must specify a SecurityManager.");
  return manager->PermissionBindary()->BoundDataSet();
}

TComponent* TkelIWFormPolicyProperty::DesignedForm() const { return Designer().Root(); }

void TkelIWFormPolicyProperty::Edit() {
  TkelPolicy& policies = *As<TkelPolicy>(GetObjectValue());
  TkelFormPolicy& formPolicy = policies.FormPolicy();
  // Loading the policies opens the permission data set; it is left as open or closed as it was.
  WithDataSetsOpen({&CheckFormPolicyBindings(formPolicy)}, [&] {
    auto dialog = MakeForm<TfrmFormPolicy>();
    AddComponents(*dialog);
    TComponent* form = formPolicy.Owner();
    formPolicy.LoadPolicies(form != nullptr ? form->Name() : std::string());
    AddPolicies(*dialog, policies);
    if (dialog->ShowModal() != mrOk) return;
    SavePolicies(*dialog, policies);
    Designer().Modified();
  });
}

TPropertyAttributes TkelIWFormPolicyProperty::GetAttributes() {
  TPropertyAttributes attributes = TPropertyEditor::GetAttributes();
  attributes.Include(paDialog);
  attributes.Include(paRevertable);
  attributes.Exclude(paSubProperties);
  return attributes;
}

int TkelIWFormPolicyProperty::GetClassImage(const std::string& ClassName) const { return ClassImageCode(ClassName); }

void TkelIWFormPolicyProperty::AddToList(TfrmFormPolicy& Dialog, const std::string& ComponentName,
                                         const std::string& ClassName) const {
  if (ComponentName.empty() || ClassName.empty()) return;
  TTreeNodes& nodes = Dialog.tvComponents->Items();
  for (TTreeNode* node = nodes.GetFirstNode(); node != nullptr; node = node->getNextSibling()) {
    if (node->Text() == ClassName) {
      nodes.AddChild(node, ComponentName);
      return;
    }
  }
  TTreeNode* classNode = nodes.Add(nullptr, ClassName);
  classNode->SetSelectedIndex(GetClassImage(ClassName));
  classNode->SetImageIndex(GetClassImage(ClassName));
  nodes.AddChild(classNode, ComponentName);
}

void TkelIWFormPolicyProperty::AddComponents(TfrmFormPolicy& Dialog) const {
  TComponent* form = DesignedForm();
  if (form != nullptr) {
    for (int i = 0; i < form->ComponentCount(); ++i) {
      TComponent* component = form->Components(i);
      const TClassInfo& type = component->ClassInfo();
      if (GetPropInfo(type, "Enabled") != nullptr || GetPropInfo(type, "Visible") != nullptr ||
          GetPropInfo(type, "TabVisible") != nullptr)
        AddToList(Dialog, component->Name(), component->ClassName());
    }
  }
  TTreeView& tree = *Dialog.tvComponents;
  tree.FullExpand();
  tree.SetSelected(tree.Items().GetFirstNode());
  tree.AlphaSort(true);
}

void TkelIWFormPolicyProperty::AddPolicies(TfrmFormPolicy& Dialog, TkelPolicy& Policies) const {
  TComponent* form = DesignedForm();
  TTreeNodes& nodes = Dialog.tvPolicies->Items();
  for (int i = 0; i < Policies.Count(); ++i) {
    const TkelPolicyItem& item = *Policies.Items(i);
    TTreeNode* policyNode = nodes.Add(nullptr, item.PolicyName());
    policyNode->SetImageIndex(item.PolicyType());
    policyNode->SetSelectedIndex(item.PolicyType());
    for (const std::string& name : item.Components()->Items()) {
      if (form == nullptr || form->FindComponent(name) == nullptr) continue;
      TTreeNode* child = nodes.AddChild(policyNode, name);
      child->SetImageIndex(TfrmFormPolicy::GovernedComponentImage);
      child->SetSelectedIndex(TfrmFormPolicy::GovernedComponentImage);
    }
  }
  Dialog.tvPolicies->FullExpand();
}

void TkelIWFormPolicyProperty::SavePolicies(TfrmFormPolicy& Dialog, TkelPolicy& Policies) const {
  TkelFormPolicy& formPolicy = Policies.FormPolicy();
  TDataSet& permissions = CheckFormPolicyBindings(formPolicy);
  TkelPermissionBindary& binding = *formPolicy.GetSecurityManager()->PermissionBindary();
  TComponent* form = DesignedForm();
  const std::string formName = form != nullptr ? form->Name() : std::string();
  WithDataSetsOpen({&permissions}, [&] {
    Policies.Clear();
    for (TTreeNode* node = Dialog.tvPolicies->Items().GetFirstNode(); node != nullptr; node = node->getNextSibling()) {
      TkelPolicyItem& item = *Policies.Add();
      item.SetPolicyName(node->Text());
      item.SetPolicyType(static_cast<std::uint8_t>(node->ImageIndex() & 0xFF));
      std::string components;
      for (TTreeNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        components = components.empty() ? child->Text() : components + "," + child->Text();
        item.Components()->Add(child->Text());
      }
      binding.StorePolicy(item.PolicyName(), components, formName, item.PolicyType());
    }
  });
}
