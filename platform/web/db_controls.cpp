#include "db_controls.h"

#include "typinfo.h"

TField* TIWDataLink::Field() const {
  if (DataSource == nullptr || DataSource->DataSet() == nullptr || DataField.empty()) return nullptr;
  TDataSet* ds = DataSource->DataSet();
  if (!ds->Active()) return nullptr;
  return ds->FieldByName(DataField);
}

bool TIWDataLink::Editing() const {
  TField* f = Field();
  return f != nullptr && (f->DataSet().State() == dsEdit || f->DataSet().State() == dsInsert);
}

std::string TIWDataLink::FieldText() const {
  TField* f = Field();
  if (f == nullptr || f->DataSet().IsEmpty()) return "";
  return f->AsString();
}

namespace {
// Keeps Link's data source reference and subscribes Control to its removal.
void Link(TComponent& control, TIWDataLink& link, TDataSource* value) {
  if (link.DataSource == value) return;
  if (link.DataSource != nullptr) control.RemoveFreeNotification(link.DataSource);
  link.DataSource = value;
  if (value != nullptr) control.FreeNotification(value);
}

void Unlink(TIWDataLink& link, TComponent* gone, TOperation op) {
  if (op == opRemove && gone == link.DataSource) link.DataSource = nullptr;
}
}  // namespace

const TClassInfo& TIWDBEdit::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIWDBEdit>("TIWDBEdit", &TIWEdit::StaticClassInfo())
                                     .Prop("DataSource", &TIWDBEdit::DataSource, &TIWDBEdit::SetDataSource)
                                     .Prop("DataField", &TIWDBEdit::DataField, &TIWDBEdit::SetDataField)
                                     .Default(std::string())
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWDBEdit)

void TIWDBEdit::SetDataSource(TDataSource* Value) { Link(*this, FLink, Value); }

void TIWDBEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TIWEdit::Notification(AComponent, Operation);
  Unlink(FLink, AComponent, Operation);
}

void TIWDBEdit::ApplyValue(const std::string& Value) {
  TIWEdit::ApplyValue(Value);
  if (!FLink.Editing()) return;
  TField* f = FLink.Field();
  if (f->AsString() != Text) f->SetAsString(Text);
}

const TClassInfo& TIWDBLabel::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIWDBLabel>("TIWDBLabel", &TIWControl::StaticClassInfo())
                                     .Prop("DataSource", &TIWDBLabel::DataSource, &TIWDBLabel::SetDataSource)
                                     .Prop("DataField", &TIWDBLabel::DataField, &TIWDBLabel::SetDataField)
                                     .Default(std::string())
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWDBLabel)

void TIWDBLabel::SetDataSource(TDataSource* Value) { Link(*this, FLink, Value); }

void TIWDBLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TIWControl::Notification(AComponent, Operation);
  Unlink(FLink, AComponent, Operation);
}

const TClassInfo& TIWDBCheckBox::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TIWDBCheckBox>("TIWDBCheckBox", &TIWControl::StaticClassInfo())
          .Prop("Caption", &TIWDBCheckBox::Caption)
          .Default(std::string())
          .Prop("ValueChecked", &TIWDBCheckBox::ValueChecked)
          .Default(std::string("true"))
          .Prop("ValueUnchecked", &TIWDBCheckBox::ValueUnchecked)
          .Default(std::string("false"))
          .Prop("DataSource", &TIWDBCheckBox::DataSource, &TIWDBCheckBox::SetDataSource)
          .Prop("DataField", &TIWDBCheckBox::DataField, &TIWDBCheckBox::SetDataField)
          .Default(std::string())
          .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWDBCheckBox)

void TIWDBCheckBox::SetDataSource(TDataSource* Value) { Link(*this, FLink, Value); }

void TIWDBCheckBox::Notification(TComponent* AComponent, TOperation Operation) {
  TIWControl::Notification(AComponent, Operation);
  Unlink(FLink, AComponent, Operation);
}

bool TIWDBCheckBox::Checked() const {
  TField* f = FLink.Field();
  if (f == nullptr || f->DataSet().IsEmpty() || f->IsNull()) return false;
  if (SameText(f->AsString(), ValueChecked)) return true;
  if (f->DataType() == ftBoolean || f->DataType() == ftInteger) return f->AsBoolean();
  return false;
}

void TIWDBCheckBox::ApplyValue(const std::string& Value) {
  if (!FLink.Editing() || (Value != "1" && Value != "0")) return;
  bool ticked = Value == "1";
  if (ticked != Checked() || FLink.Field()->IsNull()) FLink.Field()->SetAsString(ticked ? ValueChecked : ValueUnchecked);
}

void TIWDBCheckBox::RenderContent(THtmlWriter& W) const {
  W.Raw("<input type=\"checkbox\"").Attr("id", Name() + "_input");
  if (Checked()) W.Raw(" checked");
  if (!Enabled()) W.Raw(" disabled");
  W.Raw("> ").Text(Caption);
}
