#include "web/controls/db_controls.h"

#include "rtl/typinfo.h"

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
// The two published properties every data-aware control has.
template <class C>
TClassBuilder<C>& DataProperties(TClassBuilder<C>& Builder) {
  return Builder.Prop("DataSource", &C::DataSource, &C::SetDataSource)
      .Prop("DataField", &C::DataField, &C::SetDataField)
      .Default(std::string());
}
}  // namespace

const TClassInfo& TIWDBEdit::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassBuilder<TIWDBEdit> b("TIWDBEdit", &TIWEdit::StaticClassInfo());
    return DataProperties(b).Build();
  }();
  return info;
}
KEL_REGISTER_CLASS(TIWDBEdit)

void TIWDBEdit::ApplyValue(const std::string& Value) {
  TIWEdit::ApplyValue(Value);
  if (!FLink.Editing()) return;
  TField* f = FLink.Field();
  if (f->AsString() != Text) f->SetAsString(Text);
}

const TClassInfo& TIWDBLabel::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassBuilder<TIWDBLabel> b("TIWDBLabel", &TIWControl::StaticClassInfo());
    return DataProperties(b).Build();
  }();
  return info;
}
KEL_REGISTER_CLASS(TIWDBLabel)

const TClassInfo& TIWDBCheckBox::StaticClassInfo() {
  static const TClassInfo info = [] {
    auto b = TClassBuilder<TIWDBCheckBox>("TIWDBCheckBox", &TIWControl::StaticClassInfo())
          .Prop("Caption", &TIWDBCheckBox::Caption)
          .Default(std::string())
          .Prop("ValueChecked", &TIWDBCheckBox::ValueChecked)
          .Default(std::string("true"))
          .Prop("ValueUnchecked", &TIWDBCheckBox::ValueUnchecked)
          .Default(std::string("false"))
          .Prop("ReadOnly", &TIWDBCheckBox::ReadOnly)
          .Default(false);
    return DataProperties(b).Build();
  }();
  return info;
}
KEL_REGISTER_CLASS(TIWDBCheckBox)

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
  if (!IsEnabled() || ReadOnly) W.Raw(" disabled");
  W.Raw("> ").Text(Caption);
}
