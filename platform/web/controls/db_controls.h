// Data-aware controls: an edit, a label and a check box showing one field of their data source's
// current record. While the data set is in edit or insert state, the values the browser sends are
// written to the field; otherwise they are ignored.
#pragma once

#include "web/engine/control.h"
#include "data/dataset.h"
#include "web/controls/edit.h"

// The field binding the three controls share; the data source is a plain reference cleared when
// that component goes.
class TIWDataLink {
 public:
  TDataSource* DataSource = nullptr;
  std::string DataField;
  // The bound field, or null while nothing is bound or the data set is closed.
  TField* Field() const;
  bool Editing() const;
  std::string FieldText() const;
};

// A control of kind Base bound to one field; the data source reference is dropped when it goes.
template <class Base>
class TIWDataAware : public Base {
 public:
  explicit TIWDataAware(TComponent* AOwner) : Base(AOwner) {}
  TDataSource* DataSource() const { return FLink.DataSource; }
  void SetDataSource(TDataSource* Value) {
    if (FLink.DataSource == Value) return;
    if (FLink.DataSource != nullptr) this->RemoveFreeNotification(FLink.DataSource);
    FLink.DataSource = Value;
    if (Value != nullptr) this->FreeNotification(Value);
  }
  const std::string& DataField() const { return FLink.DataField; }
  void SetDataField(const std::string& Value) { FLink.DataField = Value; }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    Base::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FLink.DataSource) FLink.DataSource = nullptr;
  }

 protected:
  TIWDataLink FLink;
};

class TIWDBEdit : public TIWDataAware<TIWEdit> {
  KEL_CLASS
 public:
  explicit TIWDBEdit(TComponent* AOwner) : TIWDataAware(AOwner) {}
  void ApplyValue(const std::string& Value) override;

 protected:
  std::string DisplayText() const override { return FLink.FieldText(); }
};

class TIWDBLabel : public TIWDataAware<TIWControl> {
  KEL_CLASS
 public:
  explicit TIWDBLabel(TComponent* AOwner) : TIWDataAware(AOwner) {}

 protected:
  const char* Tag() const override { return "span"; }
  void RenderContent(THtmlWriter& W) const override { W.Text(FLink.FieldText()); }
};

class TIWDBCheckBox : public TIWDataAware<TIWControl> {
  KEL_CLASS
 public:
  explicit TIWDBCheckBox(TComponent* AOwner) : TIWDataAware(AOwner) {}
  std::string Caption;
  std::string ValueChecked = "true";
  std::string ValueUnchecked = "false";
  bool ReadOnly = false;  // shows the field and takes no input; the server applies no value
  // Ticked when the field's text is ValueChecked (any case) or, for a boolean or integer field,
  // when its value is true.
  bool Checked() const;

  bool IsInput() const override { return true; }
  void ApplyValue(const std::string& Value) override;  // "1" ticked, "0" not

 protected:
  const char* Tag() const override { return "label"; }
  void RenderAttributes(THtmlWriter& W) const override { W.Attr("data-kel-input", "check"); }
  void RenderContent(THtmlWriter& W) const override;
};
