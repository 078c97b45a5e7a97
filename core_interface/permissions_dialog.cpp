#include "core_interface/permissions_dialog.h"

#include <optional>

#include "core_interface/security_manager.h"
#include "core_interface/typed_name.h"
#include "rtl/typinfo.h"

namespace {
constexpr int kPermissionImage = 0;
constexpr int kPolicyImage = 1;

std::string PolicyTypeName(const TField* Action) {
  if (Action == nullptr || Action->IsNull()) return "none";
  static const char* const names[] = {"Enable/Disable", "Show/Hide", "Custom Action", "Read Only"};
  const std::int64_t code = Action->AsInteger();
  return code >= 0 && code < 4 ? names[code] : std::to_string(code);
}

// "a,b" as "a, b".
std::string ComponentList(const std::string& Items) {
  std::string shown;
  for (char c : Items) shown += c == ',' ? std::string(", ") : std::string(1, c);
  return shown;
}
}  // namespace

const TClassInfo& TfrmPermissionsDlg::StaticClassInfo() {
  using F = TfrmPermissionsDlg;
  static const TClassInfo info = TClassBuilder<F>("TfrmPermissionsDlg", &TForm::StaticClassInfo())
                                     .Prop("SecurityManager", &F::SecurityManager, &F::SetSecurityManager)
                                     .Field("lbPermissions", &F::lbPermissions)
                                     .Field("tvPermissions", &F::tvPermissions)
                                     .Field("lbName", &F::lbName)
                                     .Field("edName", &F::edName)
                                     .Field("btAdd", &F::btAdd)
                                     .Field("btRename", &F::btRename)
                                     .Field("btDelete", &F::btDelete)
                                     .Field("lbMessage", &F::lbMessage)
                                     .Field("ilPermissions", &F::ilPermissions)
                                     .Field("btClose", &F::btClose)
                                     .Method("FormShow", &F::FormShow)
                                     .Method("tvPermissionsChange", &F::tvPermissionsChange)
                                     .Method("btAddClick", &F::btAddClick)
                                     .Method("btRenameClick", &F::btRenameClick)
                                     .Method("btDeleteClick", &F::btDeleteClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TfrmPermissionsDlg)

void TfrmPermissionsDlg::FormShow(TObject*) {
  lbMessage->Caption.clear();
  Change([] {}, nullptr);
}

void TfrmPermissionsDlg::Refill(const TRowKey* Select) {
  std::optional<TRowKey> keep;
  if (Select != nullptr) keep = *Select;  // Select may point into FRows, which is rebuilt here
  TTreeNodes& nodes = tvPermissions->Items();
  nodes.Clear();
  FRows.clear();
  if (!FSecurityManager) throw Exception("You must specify a Security Controller");
  TkelPermissionBindary& binding = *FSecurityManager->PermissionBindary();
  TDataSet& dataSet = binding.OpenDataSet();
  TField* name = dataSet.FieldByName(binding.KeyField());
  TField* formName = binding.OptionalField(binding.FormNameField());
  TField* items = binding.OptionalField(binding.ItemField());
  TField* action = binding.OptionalField(binding.ActionField());
  for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
    TRowKey row{name->AsString(), formName != nullptr ? formName->AsString() : ""};
    TTreeNode* node = nodes.Add(nullptr, row.Name);
    const bool policy = !row.FormName.empty();
    node->SetImageIndex(policy ? kPolicyImage : kPermissionImage);
    node->SetSelectedIndex(node->ImageIndex());
    if (policy) {
      nodes.AddChild(node, "Form: " + row.FormName);
      nodes.AddChild(node, "Type: " + PolicyTypeName(action));
      nodes.AddChild(node, "Components: " + (items != nullptr ? ComponentList(items->AsString()) : ""));
    }
    if (keep && SameText(keep->Name, row.Name) && keep->FormName == row.FormName) tvPermissions->SetSelected(node);
    FRows.push_back(std::move(row));
  }
}

void TfrmPermissionsDlg::Change(const std::function<void()>& Action, const TRowKey* Select) {
  try {
    Action();
    lbMessage->Caption.clear();
  } catch (const Exception& e) {
    lbMessage->Caption = e.Message();
    if (FSecurityManager && FSecurityManager->PermissionBindary()->DataSource() != nullptr)
      if (TDataSet* dataSet = FSecurityManager->PermissionBindary()->DataSource()->DataSet();
          dataSet != nullptr && (dataSet->State() == dsEdit || dataSet->State() == dsInsert))
        dataSet->Cancel();
  }
  try {
    Refill(Select);
  } catch (const Exception& e) {
    lbMessage->Caption = e.Message();
  }
}

void TfrmPermissionsDlg::tvPermissionsChange(TObject*, TTreeNode*) {
  if (const TRowKey* row = SelectedRow()) edName->SetText(row->Name);
}

const TfrmPermissionsDlg::TRowKey* TfrmPermissionsDlg::SelectedRow() const {
  TTreeNode* node = tvPermissions->Selected();
  if (node == nullptr) return nullptr;
  while (node->Parent() != nullptr) node = node->Parent();
  const int index = node->Index();
  return index < static_cast<int>(FRows.size()) ? &FRows[static_cast<std::size_t>(index)] : nullptr;
}

bool TfrmPermissionsDlg::NameTaken(const std::string& Name, const std::string& FormName, const TRowKey* Except) const {
  for (const TRowKey& row : FRows)
    if (&row != Except && row.FormName == FormName && SameText(row.Name, Name)) return true;
  return false;
}

TDataSet& TfrmPermissionsDlg::LocateRow(const TRowKey& Row) const {
  TkelPermissionBindary& binding = *FSecurityManager->PermissionBindary();
  TDataSet& dataSet = binding.OpenDataSet();
  dataSet.First();
  const bool found = binding.OptionalField(binding.FormNameField()) == nullptr
                         ? dataSet.Locate(binding.KeyField(), Row.Name)
                         : dataSet.Locate(binding.KeyField() + ";" + binding.FormNameField(), Variant::Of({Row.Name, Row.FormName}));
  if (!found) throw Exception("The permission '" + Row.Name + "' is no longer stored.");
  return dataSet;
}

void TfrmPermissionsDlg::btAddClick(TObject*) {
  const TRowKey added{TypedName(edName->Text()), ""};
  Change(
      [&] {
        if (!FSecurityManager) throw Exception("You must specify a Security Controller");
        if (added.Name.empty()) throw Exception("Type a name for the permission.");
        if (NameTaken(added.Name, "", nullptr)) throw Exception("The permission '" + added.Name + "' already exists.");
        TkelPermissionBindary& binding = *FSecurityManager->PermissionBindary();
        TDataSet& dataSet = binding.OpenDataSet();
        TField* formName = binding.OptionalField(binding.FormNameField());
        binding.StoreRow(true, [&] {
          dataSet.FieldByName(binding.KeyField())->SetAsString(added.Name);
          if (formName != nullptr) formName->SetAsString("");
        });
      },
      &added);
}

void TfrmPermissionsDlg::btRenameClick(TObject*) {
  const TRowKey* row = SelectedRow();
  const TRowKey renamed{TypedName(edName->Text()), row != nullptr ? row->FormName : ""};
  Change(
      [&] {
        if (row == nullptr) throw Exception("Select the permission to rename.");
        if (renamed.Name.empty()) throw Exception("Type a name for the permission.");
        if (renamed.Name == row->Name) return;
        if (NameTaken(renamed.Name, row->FormName, row))
          throw Exception("The permission '" + renamed.Name + "' already exists.");
        TkelPermissionBindary& binding = *FSecurityManager->PermissionBindary();
        TDataSet& dataSet = LocateRow(*row);
        binding.StoreRow(false, [&] { dataSet.FieldByName(binding.KeyField())->SetAsString(renamed.Name); });
      },
      &renamed);
}

void TfrmPermissionsDlg::btDeleteClick(TObject*) {
  const TRowKey* row = SelectedRow();
  Change(
      [&] {
        if (row == nullptr) throw Exception("Select the permission to delete.");
        LocateRow(*row).Delete();
      },
      nullptr);
}
