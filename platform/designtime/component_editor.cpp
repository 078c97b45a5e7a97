#include "designtime/component_editor.h"

#include "designtime/designer.h"
#include "designtime/property_editor.h"
#include "designtime/registry.h"

const TClassInfo& TComponentEditor::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TComponentEditor>("TComponentEditor", &TObject::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TComponentEditor)

const TClassInfo& TDefaultEditor::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TDefaultEditor>("TDefaultEditor", &TComponentEditor::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TDefaultEditor)

void TComponentEditor::Edit() {
  if (GetVerbCount() > 0) ExecuteVerb(0);
}

void TComponentEditor::ExecuteVerb(int /*Index*/) {}

std::string TComponentEditor::GetVerb(int /*Index*/) { return {}; }

int TComponentEditor::GetVerbCount() { return 0; }

void TDefaultEditor::Edit() {
  TComponent* component = Component();
  if (component == nullptr || GetDesigner() == nullptr) return;
  bool proceed = true;
  for (const TPropInfo& prop : component->ClassInfo().Properties) {
    auto editor = GetPropertyEditor(*GetDesigner(), {component}, prop);
    EditProperty(*editor, proceed);
    if (!proceed) break;
  }
}

void TDefaultEditor::EditProperty(TPropertyEditor& /*Prop*/, bool& /*Continue*/) {}
