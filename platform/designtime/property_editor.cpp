#include "designtime/property_editor.h"

#include "designtime/designer.h"

namespace {
void CheckKind(const TPropInfo& Prop, bool Fits, const char* What) {
  if (!Fits) throw EConvertError("Property '" + Prop.Name + "' has no " + What + " value");
}
}  // namespace

const TClassInfo& TPropertyEditor::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TPropertyEditor>("TPropertyEditor", &TObject::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TPropertyEditor)

const TClassInfo& TStringProperty::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TStringProperty>("TStringProperty", &TPropertyEditor::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TStringProperty)

TPropertyEditor::TPropertyEditor(TDesigner& Designer, std::vector<TPersistent*> Components, const TPropInfo& Prop)
    : FDesigner(Designer), FComponents(std::move(Components)), FProp(Prop) {
  if (FComponents.empty()) throw EListError("A property editor needs a selected object");
}

bool TPropertyEditor::AllEqual() { return PropCount() == 1; }

void TPropertyEditor::Edit() {}

TPropertyAttributes TPropertyEditor::GetAttributes() { return {paMultiSelect, paRevertable}; }

std::string TPropertyEditor::GetValue() { return "(unknown)"; }

void TPropertyEditor::GetValues(const TGetStrProc& /*Proc*/) {}

void TPropertyEditor::SetValue(const std::string& /*Value*/) {}

TPersistent* TPropertyEditor::GetComponent(int Index) const {
  if (Index < 0 || Index >= PropCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FComponents[static_cast<std::size_t>(Index)];
}

std::int64_t TPropertyEditor::GetOrdValue() const {
  CheckKind(FProp, static_cast<bool>(FProp.GetValue) && FProp.Kind != TTypeKind::tkString && FProp.Kind != TTypeKind::tkFloat,
            "ordinal");
  TPropValue value = FProp.GetValue(*GetComponent(0));
  if (const bool* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  return std::get<std::int64_t>(value);
}

std::string TPropertyEditor::GetStrValueAt(int Index) const {
  CheckKind(FProp, FProp.Kind == TTypeKind::tkString, "string");
  return std::get<std::string>(FProp.GetValue(*GetComponent(Index)));
}

TObject* TPropertyEditor::GetObjectValue() const {
  CheckKind(FProp, static_cast<bool>(FProp.GetObject), "object");
  return FProp.GetObject(*GetComponent(0));
}

void TPropertyEditor::SetStrValue(const std::string& Value) {
  CheckKind(FProp, FProp.Kind == TTypeKind::tkString, "string");
  for (TPersistent* component : FComponents) FProp.SetValue(*component, Value);
  FDesigner.Modified();
}

bool TPropertyEditor::StrValuesEqual() const {
  const std::string first = GetStrValueAt(0);
  for (int i = 1; i < PropCount(); ++i)
    if (GetStrValueAt(i) != first) return false;
  return true;
}
