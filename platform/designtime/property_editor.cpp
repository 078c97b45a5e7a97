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
    : FDesigner(Designer), FComponents(std::move(Components)) {
  if (FComponents.empty()) throw EListError("A property editor needs a selected object");
  for (TPersistent* component : FComponents) {
    const TPropInfo* own = GetPropInfo(*component, Prop.Name);
    if (own == nullptr || own->Kind != Prop.Kind)
      throw EConvertError(component->ClassName() + " has no property " + Prop.Name + " of that kind");
    FProps.push_back(own);
  }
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
  const TPropInfo& prop = PropInfo();
  CheckKind(prop, prop.GetValue && prop.Kind != TTypeKind::tkString && prop.Kind != TTypeKind::tkFloat, "ordinal");
  TPropValue value = prop.GetValue(*GetComponent(0));
  if (const bool* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  return std::get<std::int64_t>(value);
}

std::string TPropertyEditor::GetStrValueAt(int Index) const {
  TPersistent* component = GetComponent(Index);
  const TPropInfo& prop = *FProps[static_cast<std::size_t>(Index)];
  CheckKind(prop, prop.Kind == TTypeKind::tkString, "string");
  return std::get<std::string>(prop.GetValue(*component));
}

TObject* TPropertyEditor::GetObjectValue() const {
  const TPropInfo& prop = PropInfo();
  CheckKind(prop, static_cast<bool>(prop.GetObject), "object");
  return prop.GetObject(*GetComponent(0));
}

void TPropertyEditor::SetStrValue(const std::string& Value) {
  CheckKind(PropInfo(), PropInfo().Kind == TTypeKind::tkString, "string");
  for (std::size_t i = 0; i < FComponents.size(); ++i) FProps[i]->SetValue(*FComponents[i], Value);
  FDesigner.Modified();
}

bool TPropertyEditor::StrValuesEqual() const {
  const std::string first = GetStrValueAt(0);
  for (int i = 1; i < PropCount(); ++i)
    if (GetStrValueAt(i) != first) return false;
  return true;
}
