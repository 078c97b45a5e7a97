// Data-aware controls: an edit, a label and a check box showing one field of their data source's
// current record. While the data set is in edit or insert state, the values the browser sends are
// written to the field; otherwise they are ignored.
#pragma once

#include "control.h"
#include "dataset.h"
#include "edit.h"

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

class TIWDBEdit : public TIWEdit {
  KEL_CLASS
 public:
  explicit TIWDBEdit(TComponent* AOwner) : TIWEdit(AOwner) {}
  TDataSource* DataSource() const { return FLink.DataSource; }
  void SetDataSource(TDataSource* Value);
  const std::string& DataField() const { return FLink.DataField; }
  void SetDataField(const std::string& Value) { FLink.DataField = Value; }
  void ApplyValue(const std::string& Value) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  std::string DisplayText() const override { return FLink.FieldText(); }

 private:
  TIWDataLink FLink;
};

class TIWDBLabel : public TIWControl {
  KEL_CLASS
 public:
  explicit TIWDBLabel(TComponent* AOwner) : TIWControl(AOwner) {}
  TDataSource* DataSource() const { return FLink.DataSource; }
  void SetDataSource(TDataSource* Value);
  const std::string& DataField() const { return FLink.DataField; }
  void SetDataField(const std::string& Value) { FLink.DataField = Value; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  const char* Tag() const override { return "span"; }
  void RenderContent(THtmlWriter& W) const override { W.Text(FLink.FieldText()); }

 private:
  TIWDataLink FLink;
};

class TIWDBCheckBox : public TIWControl {
  KEL_CLASS
 public:
  explicit TIWDBCheckBox(TComponent* AOwner) : TIWControl(AOwner) {}
  std::string Caption;
  std::string ValueChecked = "true";
  std::string ValueUnchecked = "false";
  TDataSource* DataSource() const { return FLink.DataSource; }
  void SetDataSource(TDataSource* Value);
  const std::string& DataField() const { return FLink.DataField; }
  void SetDataField(const std::string& Value) { FLink.DataField = Value; }
  // Ticked when the field's text is ValueChecked (any case) or, for a boolean or integer field,
  // when its value is true.
  bool Checked() const;

  bool IsInput() const override { return true; }
  void ApplyValue(const std::string& Value) override;  // "1" ticked, "0" not
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  const char* Tag() const override { return "label"; }
  void RenderAttributes(THtmlWriter& W) const override { W.Attr("data-kel-input", "check"); }
  void RenderContent(THtmlWriter& W) const override;

 private:
  TIWDataLink FLink;
};
