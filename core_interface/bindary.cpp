#include "core_interface/bindary.h"

#include "core_interface/name_rules.h"
#include "core_interface/security_manager.h"
#include "rtl/typinfo.h"

const TClassInfo& TkelBindary::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TkelBindary>("TkelBindary", &TPersistent::StaticClassInfo())
                                     .Prop("DataSource", &TkelBindary::DataSource, &TkelBindary::SetDataSource)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelBindary)

TkelBindary::TkelBindary(TkelSecurityManager& Manager, TPersistent* Owner, std::string Path)
    : FManager(Manager), FOwner(Owner), FPath(std::move(Path)) {}

TkelBindary::~TkelBindary() {
  if (FWatched) FWatched->UnsubscribeBeforePost(FNameStep);
}

void TkelBindary::WatchDataSet() const {
  TDataSet* dataSet = FDataSource != nullptr ? FDataSource->DataSet() : nullptr;
  if (dataSet == FWatched) return;
  if (FWatched) FWatched->UnsubscribeBeforePost(FNameStep);
  FWatched = dataSet;
  if (dataSet == nullptr) return;
  // A name stored before the rules came is left alone until a post changes it.
  FNameStep = dataSet->SubscribeBeforePost([this](TDataSet* Rows) {
    const std::vector<std::string> keys = KeyFields(), nouns = KeyNouns();
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const TField* field = Rows->FindField(keys[i]);
      if (field == nullptr || field->IsNull()) continue;
      if (Rows->State() == TDataSetState::dsEdit && field->OldValue() == field->Value()) continue;
      CheckName(nouns[i], field->AsString());
    }
  });
}

TPersistent* TkelBindary::GetOwner() const { return FOwner != nullptr ? FOwner : &FManager; }

void TkelBindary::SetDataSource(TDataSource* Value) {
  FDataSource = Value;
  WatchDataSet();
  FManager.WatchBoundDataSet(*this);
}

TDataSet& TkelBindary::BoundDataSet() const {
  if (FDataSource == nullptr)
    throw Exception("You must specify a DataSource for the SecurityManager's " + FPath + ".");
  TDataSet* dataSet = FDataSource->DataSet();
  if (dataSet == nullptr)
    throw Exception("You must specify a DataSet for the DataSource of the SecurityManager's " + FPath + ".");
  return *dataSet;
}

TDataSet& TkelBindary::OpenDataSet() const {
  TDataSet& dataSet = BoundDataSet();
  WatchDataSet();
  // Every use of a bound data set goes through here, so the password step and the audit trail's
  // hook follow the data source to whatever data set it now leads to.
  FManager.WatchBoundDataSet(*this);
  dataSet.Open();
  return dataSet;
}

bool TkelBindary::FindRecord(const Variant& Value) {
  const std::vector<std::string> keys = KeyFields();
  const Variant::Array values = Value.IsArray() ? Value.AsArray() : Variant::Array{Value};
  if (values.size() != keys.size())
    throw Exception(FPath + ".FindRecord needs " + std::to_string(keys.size()) + " key value(s), not " +
                    std::to_string(values.size()) + ".");
  return LocateRow(keys, values);
}

bool TkelBindary::LocateRow(const std::vector<std::string>& Fields, const Variant::Array& Values) const {
  const bool wasOpen = BoundDataSet().Active();
  TDataSet& dataSet = OpenDataSet();
  std::string fields;
  for (const std::string& field : Fields) {
    dataSet.FieldByName(field);  // a misnamed column raises here, before any lookup
    fields += (fields.empty() ? "" : ";") + field;
  }
  // First takes in rows that other connections stored since the last read (a data set opened
  // just now has read them); a miss goes back to the record number it was on.
  const int before = dataSet.RecNo();
  if (wasOpen) dataSet.First();
  if (dataSet.Locate(fields, Values.size() == 1 ? Values.front() : Variant(Values))) return true;
  if (before >= 0 && before < dataSet.RecordCount()) dataSet.SetRecNo(before);
  return false;
}

void TkelBindary::StoreRow(bool Adding, const std::function<void()>& SetValues) const {
  TDataSet& dataSet = OpenDataSet();
  if (Adding) dataSet.Append();
  else dataSet.Edit();
  try {
    SetValues();
    dataSet.Post();
  } catch (...) {
    dataSet.Cancel();
    throw;
  }
}

bool TkelBindary::AddKeyRow(const Variant::Array& Values) {
  if (FindRecord(Variant(Values))) return false;
  TDataSet& dataSet = OpenDataSet();
  const std::vector<std::string> keys = KeyFields();
  StoreRow(true, [&] {
    for (std::size_t i = 0; i < keys.size(); ++i) dataSet.FieldByName(keys[i])->SetValue(Values[i]);
  });
  return true;
}

bool TkelBindary::DeleteKeyRow(const Variant::Array& Values) {
  if (!FindRecord(Variant(Values))) return false;
  OpenDataSet().Delete();
  return true;
}

TField* TkelBindary::OptionalField(const std::string& Name) const {
  return Name.empty() ? nullptr : OpenDataSet().FieldByName(Name);
}
