#include "security/record_edit_form.h"

#include "core_interface/bindary.h"
#include "rtl/typinfo.h"

const TClassInfo& TIWRecordEditForm::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TIWRecordEditForm>("TIWRecordEditForm", &TIWAppForm::StaticClassInfo()).Build();
  return info;
}

void TIWRecordEditForm::ShowOnRecord(const std::function<void(TDataSet&)>& Prepare) {
  TDataSet& rows = RecordDataSet();
  try {
    Prepare(rows);
  } catch (...) {
    Release();  // which drops the change Prepare began
    throw;
  }
  Show();
}

TDataSet& TIWRecordEditForm::BindRecordSource(const TkelBindary& Binding) {
  TDataSet& rows = Binding.OpenDataSet();
  RecordSource().SetDataSet(&rows);
  return rows;
}

TDataSet& TIWRecordEditForm::RecordDataSet() const {
  TDataSet* rows = RecordSource().DataSet();
  if (rows == nullptr) throw Exception("The page " + Name() + " is not bound to a data set");
  return *rows;
}

void TIWRecordEditForm::PostAndClose(const TkelRecordEvent& OnChange) {
  TDataSet& rows = RecordDataSet();
  rows.Post();
  if (OnChange) {
    // The name as stored, which is what the opener's trees will show; after the post the data
    // set stands on the saved record.
    const TIWDBEdit& name = NameEdit();
    OnChange(this, name.DataField().empty() ? name.Text : rows.FieldByName(name.DataField())->AsString());
  }
  Release();
}
