#include "property_rows.h"

#include <algorithm>
#include <cctype>

#include "default_editors.h"

namespace {
bool LessIgnoringCase(const std::string& A, const std::string& B) {
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) < std::tolower(static_cast<unsigned char>(b));
  });
}

// The property as every object publishes it, or null when one does not (or with another kind).
const TPropInfo* Shared(const std::vector<TPersistent*>& Objects, const std::string& Name) {
  const TPropInfo* first = GetPropInfo(*Objects.front(), Name);
  if (first == nullptr) return nullptr;
  for (TPersistent* o : Objects) {
    const TPropInfo* own = GetPropInfo(*o, Name);
    if (own == nullptr || own->Kind != first->Kind) return nullptr;
  }
  return first;
}

// The editor when the selection offers the property through it, else null.
std::unique_ptr<TPropertyEditor> Offered(TDesigner& Designer, const std::vector<TPersistent*>& Objects,
                                         const TPropInfo& Prop) {
  auto editor = MakePropertyEditor(Designer, Objects, Prop);
  if (Objects.size() > 1 && !editor->GetAttributes().Contains(paMultiSelect)) return nullptr;
  return editor;
}

std::vector<TPersistent*> Nested(const std::vector<TPersistent*>& Objects, const std::string& Name) {
  std::vector<TPersistent*> nested;
  for (TPersistent* o : Objects) {
    auto* sub = dynamic_cast<TPersistent*>(GetPropInfo(*o, Name)->GetObject(*o));
    if (sub == nullptr) return {};
    nested.push_back(sub);
  }
  return nested;
}

void AddRows(TDesigner& Designer, const std::vector<TPersistent*>& Objects, const std::string& Prefix, int Depth,
             std::vector<TPropertyRow>& Rows) {
  std::vector<const TPropInfo*> props;
  for (const TPropInfo& p : Objects.front()->ClassInfo().Properties)
    if (Shared(Objects, p.Name) != nullptr) props.push_back(&p);
  std::stable_sort(props.begin(), props.end(),
                   [](const TPropInfo* a, const TPropInfo* b) { return LessIgnoringCase(a->Name, b->Name); });
  for (const TPropInfo* p : props) {
    std::shared_ptr<TPropertyEditor> editor = Offered(Designer, Objects, *p);
    if (!editor) continue;
    TPropertyAttributes attributes = editor->GetAttributes();
    Rows.push_back({Prefix + p->Name, Depth, editor, attributes});
    if (attributes.Contains(paSubProperties) && p->Kind == TTypeKind::tkClass) {
      std::vector<TPersistent*> nested = Nested(Objects, p->Name);
      if (!nested.empty()) AddRows(Designer, nested, Prefix + p->Name + ".", Depth + 1, Rows);
    }
  }
}
}  // namespace

std::string TPropertyRow::Shown() const { return Editor->AllEqual() ? Editor->GetValue() : std::string(); }

std::vector<TPropertyRow> PropertyRows(TDesigner& Designer, const std::vector<TPersistent*>& Objects) {
  std::vector<TPropertyRow> rows;
  if (!Objects.empty()) AddRows(Designer, Objects, "", 0, rows);
  return rows;
}

std::unique_ptr<TPropertyEditor> PropertyEditorAt(TDesigner& Designer, const std::vector<TPersistent*>& Objects,
                                                  const std::string& Path) {
  if (Objects.empty()) throw EConvertError("Nothing is selected");
  std::vector<TPersistent*> objects = Objects;
  std::string rest = Path;
  for (std::size_t dot; (dot = rest.find('.')) != std::string::npos;) {
    std::string head = rest.substr(0, dot);
    const TPropInfo* prop = Shared(objects, head);
    if (prop == nullptr || prop->Kind != TTypeKind::tkClass) throw EConvertError("Property " + Path + " does not exist");
    objects = Nested(objects, head);
    if (objects.empty()) throw EConvertError("Property " + head + " is not set");
    rest = rest.substr(dot + 1);
  }
  const TPropInfo* prop = Shared(objects, rest);
  if (prop == nullptr) throw EConvertError("Property " + Path + " does not exist");
  auto editor = Offered(Designer, objects, *prop);
  if (!editor) throw EConvertError("Property " + Path + " cannot be edited with several components selected");
  return editor;
}

std::vector<std::string> PropertyValues(TPropertyEditor& Editor) {
  std::vector<std::string> values;
  Editor.GetValues([&](const std::string& v) { values.push_back(v); });
  if (Editor.GetAttributes().Contains(paSortList)) std::stable_sort(values.begin(), values.end(), LessIgnoringCase);
  return values;
}
