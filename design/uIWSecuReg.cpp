#include "design/uIWSecuReg.h"

#include "core_interface/form_policy.h"
#include "core_interface/permissions_dialog.h"
#include "core_interface/security_manager.h"
#include "data/dataset_open_state.h"
#include "design/uIWAboutKELSecurity.h"
#include "design/uIWFormPolicyDesignerProp.h"
#include "designtime/designer.h"
#include "designtime/registry.h"
#include "password/uIWChangePasswordDlg.h"
#include "policy/uIWFormPolicyDlg.h"
#include "security/uIWSecDlg.h"

namespace {
// The edited component as T; EInvalidCast for any other class (and for none).
template <class T>
T& EditedAs(TComponent* Component) {
  T* typed = As<T>(Component);
  if (typed == nullptr) throw EInvalidCast();
  return *typed;
}

void TellDesigner(TComponentEditor& Editor) {
  if (TDesigner* designer = Editor.GetDesigner()) designer->Modified();
}
}  // namespace

const TClassInfo& TkelSecManEditor::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TkelSecManEditor>("TkelSecManEditor", &TDefaultEditor::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TkelSecManEditor)

const TClassInfo& TkelFormPolicyEditor::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TkelFormPolicyEditor>("TkelFormPolicyEditor", &TDefaultEditor::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TkelFormPolicyEditor)

const TClassInfo& TkelDataFieldProperty::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TkelDataFieldProperty>("TkelDataFieldProperty", &TStringProperty::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TkelDataFieldProperty)

void Register() {
  const TClassInfo& formPolicy = TkelFormPolicy::StaticClassInfo();
  const TClassInfo& manager = TkelSecurityManager::StaticClassInfo();
  const TPropertyEditorClass dataField = PropertyEditorClass<TkelDataFieldProperty>();
  const TPropertyEditorClass version = PropertyEditorClass<TVersionEditor>();
  RegisterComponentEditor(formPolicy, ComponentEditorClass<TkelFormPolicyEditor>());
  RegisterComponentEditor(manager, ComponentEditorClass<TkelSecManEditor>());
  RegisterPropertyEditor(ClassType(TkelPolicy::StaticClassInfo()), &formPolicy, "Policies",
                         PropertyEditorClass<TkelIWFormPolicyProperty>());
  RegisterPropertyEditor(StringType(), &manager, "Version", version);
  RegisterPropertyEditor(StringType(), &formPolicy, "Version", version);
  const std::pair<const TClassInfo*, const char*> columnNames[] = {
      {&TkelAccessBindary::StaticClassInfo(), "PermissionField"},
      {&TkelPermissionBindary::StaticClassInfo(), "ItemField"},
      {&TkelPermissionBindary::StaticClassInfo(), "ActionField"},
      {&TkelPermissionBindary::StaticClassInfo(), "FormNameField"},
      {&TkelUserAccessBindary::StaticClassInfo(), "UserNameField"},
      {&TkelGroupAccessBindary::StaticClassInfo(), "GroupNameField"},
      {&TkelGroupMembershipBindary::StaticClassInfo(), "UserNameField"},
      {&TkelGroupMembershipBindary::StaticClassInfo(), "GroupNameField"},
      {&TkelUserBindary::StaticClassInfo(), "UserNameField"},
      {&TkelUserBindary::StaticClassInfo(), "FullNameField"},
      {&TkelUserBindary::StaticClassInfo(), "PasswordField"},
      {&TkelUserBindary::StaticClassInfo(), "AccessCountField"},
      {&TkelUserBindary::StaticClassInfo(), "CreatedDateField"},
      {&TkelUserBindary::StaticClassInfo(), "EnabledField"},
      {&TkelUserBindary::StaticClassInfo(), "LastAccessField"},
      {&TkelUserBindary::StaticClassInfo(), "LastAccessTimeField"},
      {&TkelUserBindary::StaticClassInfo(), "CreatedTimeField"},
      {&TkelGroupBindary::StaticClassInfo(), "GroupNameField"},
      {&TkelGroupBindary::StaticClassInfo(), "GroupDescriptionField"},
  };
  for (const auto& [binding, property] : columnNames) RegisterPropertyEditor(StringType(), binding, property, dataField);
  // One call per class, so the palette keeps this order.
  RegisterComponents(kSecurityPalettePage, {&TkelIWSecurityDlg::StaticClassInfo()});
  RegisterComponents(kSecurityPalettePage, {&TkelIWFormPolicyDlg::StaticClassInfo()});
  RegisterComponents(kSecurityPalettePage, {&TkelIWChangePasswordDlg::StaticClassInfo()});
}

TkelSecurityManager& TkelSecManEditor::SecurityManager() const { return EditedAs<TkelSecurityManager>(Component()); }

void TkelSecManEditor::Edit() {
  TkelSecurityManager& manager = SecurityManager();
  manager.CheckBindings();
  auto dialog = MakeForm<TfrmPermissionsDlg>();
  std::vector<TDataSet*> dataSets;
  for (TkelBindary* binding : manager.Bindings()) dataSets.push_back(&binding->BoundDataSet());
  WithDataSetsOpen(dataSets, [&] {
    dialog->SetSecurityManager(&manager);
    dialog->ShowModal();
  });
}

void TkelSecManEditor::ExecuteVerb(int Index) {
  SecurityManager().CheckBindings();
  if (Index != 0) return;
  Edit();
  TellDesigner(*this);
}

std::string TkelSecManEditor::GetVerb(int Index) { return Index == 0 ? "Edit Permissions..." : ""; }

TkelFormPolicy& TkelFormPolicyEditor::FormPolicy() const { return EditedAs<TkelFormPolicy>(Component()); }

void TkelFormPolicyEditor::ExecuteVerb(int Index) {
  TDataSet& permissions = CheckFormPolicyBindings(FormPolicy());
  WithDataSetsOpen({&permissions}, [&] {
    if (Index != 0) return;
    Edit();
    TellDesigner(*this);
  });
}

std::string TkelFormPolicyEditor::GetVerb(int Index) { return Index == 0 ? "Edit Form Policy..." : ""; }

void TkelFormPolicyEditor::EditProperty(TPropertyEditor& Prop, bool& Continue) {
  if (!SameText(Prop.GetName(), "POLICIES")) return;
  Prop.Edit();
  Continue = false;
}

TPropertyAttributes TkelDataFieldProperty::GetAttributes() { return {paValueList, paMultiSelect, paSortList}; }

void TkelDataFieldProperty::GetValues(const TGetStrProc& Proc) {
  TStringList names;
  GetValueList(names);
  for (const std::string& name : names.Items()) Proc(name);
}

void TkelDataFieldProperty::GetValueList(TStringList& List) {
  const auto* binding = dynamic_cast<const TkelBindary*>(GetComponent(0));
  if (binding == nullptr || binding->DataSource() == nullptr) return;
  TDataSet* dataSet = binding->DataSource()->DataSet();
  if (dataSet == nullptr) return;
  TStringList names;
  dataSet->GetFieldNames(names);
  for (const std::string& name : names.Items()) List.Add(name);
}

void TkelDataFieldProperty::SetValue(const std::string& Value) {
  const std::size_t dot = Value.find('.');
  SetStrValue(dot == std::string::npos ? Value : Value.substr(dot + 1));
}
