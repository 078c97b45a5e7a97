#include "designtime/registry.h"

#include <algorithm>

namespace {
std::vector<TRegistration>& Rows() {
  static std::vector<TRegistration> rows;
  return rows;
}

// Steps from Class up to Ancestor (0: the same class); -1 when Class does not descend from it.
int Distance(const TClassInfo& Class, const TClassInfo& Ancestor) {
  int steps = 0;
  for (const TClassInfo* c = &Class; c != nullptr; c = c->Parent, ++steps)
    if (c == &Ancestor) return steps;
  return -1;
}

bool TypeFits(const TPropertyType& Registered, const TPropertyType& Actual) {
  if (Registered.Class == nullptr || Actual.Class == nullptr) return Registered == Actual;
  return Distance(*Actual.Class, *Registered.Class) >= 0;
}

const char* KindName(TTypeKind Kind) {
  switch (Kind) {
    case TTypeKind::tkInteger: return "Integer";
    case TTypeKind::tkFloat: return "Double";
    case TTypeKind::tkBoolean: return "Boolean";
    case TTypeKind::tkString: return "string";
    case TTypeKind::tkEnumeration: return "enumeration";
    case TTypeKind::tkSet: return "set";
    case TTypeKind::tkColor: return "TColor";
    case TTypeKind::tkClass: return "class";
    case TTypeKind::tkStrings: return "TStrings";
    case TTypeKind::tkCollection: return "TCollection";
    case TTypeKind::tkComponent: return "TComponent";
    case TTypeKind::tkMethod: return "method";
  }
  return "";
}
}  // namespace

std::string TPropertyType::Name() const { return Class != nullptr ? Class->Name : KindName(Kind); }

TPropertyType StringType() { return {TTypeKind::tkString, nullptr}; }

TPropertyType ClassType(const TClassInfo& Class) { return {TTypeKind::tkClass, &Class}; }

TPropertyType PropertyTypeOf(const TPropInfo& Prop) {
  switch (Prop.Kind) {
    case TTypeKind::tkClass:
    case TTypeKind::tkStrings:
    case TTypeKind::tkCollection:
    case TTypeKind::tkComponent:
      // Nested objects and references are typed by their class, as a registration names them.
      return {TTypeKind::tkClass, Prop.RefClass};
    default:
      return {Prop.Kind, nullptr};
  }
}

std::string TRegistration::EditorName() const {
  switch (Kind) {
    case rkComponentEditor: return ComponentEditor.Class->Name;
    case rkPropertyEditor: return PropertyEditor.Class->Name;
    case rkPaletteEntry: break;
  }
  return {};
}

void RegisterComponents(const std::string& Page, const std::vector<const TClassInfo*>& Classes) {
  for (const TClassInfo* c : Classes) {
    TRegistration row;
    row.Kind = rkPaletteEntry;
    row.ComponentClass = c;
    row.PageName = Page;
    Rows().push_back(std::move(row));
  }
}

void RegisterComponentEditor(const TClassInfo& ComponentClass, const TComponentEditorClass& EditorClass) {
  TRegistration row;
  row.Kind = rkComponentEditor;
  row.ComponentClass = &ComponentClass;
  row.ComponentEditor = EditorClass;
  Rows().push_back(std::move(row));
}

void RegisterPropertyEditor(const TPropertyType& PropertyType, const TClassInfo* ComponentClass,
                            const std::string& PropertyName, const TPropertyEditorClass& EditorClass) {
  TRegistration row;
  row.Kind = rkPropertyEditor;
  row.ComponentClass = ComponentClass;
  row.PropertyType = PropertyType;
  row.PropertyName = PropertyName;
  row.PropertyEditor = EditorClass;
  Rows().push_back(std::move(row));
}

const std::vector<TRegistration>& Registrations() { return Rows(); }

void ClearRegistrations() { Rows().clear(); }

std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent& Component, TDesigner& Designer) {
  const TRegistration* best = nullptr;
  int bestDistance = -1;
  for (const TRegistration& row : Rows()) {
    if (row.Kind != rkComponentEditor) continue;
    int d = Distance(Component.ClassInfo(), *row.ComponentClass);
    if (d >= 0 && (best == nullptr || d <= bestDistance)) {
      best = &row;
      bestDistance = d;
    }
  }
  if (best == nullptr) return std::make_unique<TDefaultEditor>(&Component, &Designer);
  return best->ComponentEditor.Create(&Component, &Designer);
}

const TPropertyEditorClass* FindPropertyEditor(const TPropertyType& PropertyType, const TClassInfo& ComponentClass,
                                               const std::string& PropertyName) {
  const TRegistration* best = nullptr;
  bool bestNamed = false;
  int bestDistance = 0;
  for (const TRegistration& row : Rows()) {
    if (row.Kind != rkPropertyEditor || !TypeFits(row.PropertyType, PropertyType)) continue;
    if (!row.PropertyName.empty() && !SameText(row.PropertyName, PropertyName)) continue;
    // Rows for every class count as the farthest ancestor.
    int d = row.ComponentClass == nullptr ? 1 << 20 : Distance(ComponentClass, *row.ComponentClass);
    if (d < 0) continue;
    bool named = !row.PropertyName.empty();
    if (best == nullptr || named > bestNamed || (named == bestNamed && d <= bestDistance)) {
      best = &row;
      bestNamed = named;
      bestDistance = d;
    }
  }
  return best != nullptr ? &best->PropertyEditor : nullptr;
}

std::unique_ptr<TPropertyEditor> GetPropertyEditor(TDesigner& Designer, std::vector<TPersistent*> Components,
                                                   const TPropInfo& Prop) {
  if (Components.empty()) throw EListError("A property editor needs a selected object");
  const TPropertyEditorClass* editor =
      FindPropertyEditor(PropertyTypeOf(Prop), Components.front()->ClassInfo(), Prop.Name);
  if (editor != nullptr) return editor->Create(Designer, std::move(Components), Prop);
  if (Prop.Kind == TTypeKind::tkString) return std::make_unique<TStringProperty>(Designer, std::move(Components), Prop);
  return std::make_unique<TPropertyEditor>(Designer, std::move(Components), Prop);
}

std::vector<TPalettePage> PalettePages() {
  std::vector<TPalettePage> pages;
  for (const TRegistration& row : Rows()) {
    if (row.Kind != rkPaletteEntry) continue;
    auto page = std::find_if(pages.begin(), pages.end(), [&](const TPalettePage& p) { return p.Name == row.PageName; });
    if (page == pages.end()) page = pages.insert(pages.end(), TPalettePage{row.PageName, {}});
    page->Classes.push_back(row.ComponentClass);
  }
  return pages;
}
