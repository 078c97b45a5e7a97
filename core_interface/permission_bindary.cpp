#include "core_interface/permission_bindary.h"

#include "core_interface/policy.h"
#include "rtl/typinfo.h"

namespace {
// The code of a row that names no type (a plain permission read as a policy).
constexpr std::uint8_t kNoPolicyType = 255;

// "a,b,c" -> a, b, c; the empty text names no component.
void SplitComponents(const std::string& Text, TStringList& Components) {
  Components.Clear();
  if (Text.empty()) return;
  std::size_t start = 0;
  for (std::size_t comma; (comma = Text.find(',', start)) != std::string::npos; start = comma + 1)
    Components.Add(Text.substr(start, comma - start));
  Components.Add(Text.substr(start));
}
}  // namespace

const TClassInfo& TkelPermissionBindary::StaticClassInfo() {
  using B = TkelPermissionBindary;
  static const TClassInfo info = TClassBuilder<B>("TkelPermissionBindary", &TkelBindary::StaticClassInfo())
                                     .Prop("KeyField", &B::KeyField, &B::SetKeyField)
                                     .Default(std::string("Permission"))
                                     .Prop("ItemField", &B::ItemField, &B::SetItemField)
                                     .Default(std::string("Items"))
                                     .Prop("ActionField", &B::ActionField, &B::SetActionField)
                                     .Default(std::string("Action"))
                                     .Prop("FormNameField", &B::FormNameField, &B::SetFormNameField)
                                     .Default(std::string("FormName"))
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelPermissionBindary)

bool TkelPermissionBindary::FindPolicy(const std::string& FormName, const std::string& PolicyName) {
  return LocateRow({FKeyField, FFormNameField}, {PolicyName, FormName});
}

bool TkelPermissionBindary::StorePolicy(const std::string& PolicyName, const std::string& Components,
                                        const std::string& FormName, std::uint8_t PolicyType) {
  TDataSet& dataSet = OpenDataSet();
  TField* items = dataSet.FieldByName(FItemField);
  TField* action = dataSet.FieldByName(FActionField);
  const bool adding = !FindPolicy(FormName, PolicyName);
  StoreRow(adding, [&] {
    if (adding) {
      dataSet.FieldByName(FKeyField)->SetAsString(PolicyName);
      dataSet.FieldByName(FFormNameField)->SetAsString(FormName);
    }
    items->SetAsString(Components);
    action->SetAsInteger(PolicyType);
  });
  return adding;
}

void TkelPermissionBindary::LoadPolicies(const std::string& FormName, TkelPolicy& Policies) {
  TDataSet& dataSet = OpenDataSet();
  TField* name = dataSet.FieldByName(FKeyField);
  TField* items = dataSet.FieldByName(FItemField);
  TField* action = dataSet.FieldByName(FActionField);
  dataSet.FieldByName(FFormNameField);
  dataSet.First();
  Policies.Clear();
  // Copied: the record list is the data set's index, which moving the cursor may rebuild.
  const std::vector<int> records = dataSet.RecordsWithValue(FFormNameField, FormName);
  for (int record : records) {
    dataSet.SetRecNo(record);
    TkelPolicyItem* item = Policies.Add();
    item->SetPolicyName(name->AsString());
    item->SetPolicyType(action->IsNull() ? kNoPolicyType : static_cast<std::uint8_t>(action->AsInteger()));
    SplitComponents(items->AsString(), *item->Components());
  }
}

bool TkelPermissionBindary::DeletePolicy(const std::string& FormName, const std::string& PolicyName) {
  if (!FindPolicy(FormName, PolicyName)) return false;
  OpenDataSet().Delete();
  return true;
}
