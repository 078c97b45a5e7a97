#include "default_editors.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "designtime/designer.h"
#include "designtime/registry.h"
#include "rtl/graphics.h"

namespace {
TComponentCandidates& Candidates() {
  static TComponentCandidates candidates;
  return candidates;
}

std::int64_t ParseInteger(const std::string& Text) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
  if (error != std::errc() || end != Text.data() + Text.size() || Text.empty())
    throw EConvertError("'" + Text + "' is not a valid integer value");
  return value;
}

int IndexOf(const std::vector<std::string>& Names, const std::string& Name) {
  for (std::size_t i = 0; i < Names.size(); ++i)
    if (SameText(Names[i], Name)) return static_cast<int>(i);
  return -1;
}

// The base of the defaults: the value shown is the first object's, equal when every selected
// object shows the same text; a value is written to every selected object.
class THostProperty : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  virtual std::string ValueAt(int Index) const = 0;
  std::string GetValue() override { return ValueAt(0); }
  bool AllEqual() override {
    for (int i = 1; i < PropCount(); ++i)
      if (ValueAt(i) != ValueAt(0)) return false;
    return true;
  }

 protected:
  const TPropInfo& PropAt(int Index) const { return *GetPropInfo(*GetComponent(Index), GetName()); }
  TPropValue ScalarAt(int Index) const { return PropAt(Index).GetValue(*GetComponent(Index)); }
  void SetScalar(const TPropValue& Value) {
    for (int i = 0; i < PropCount(); ++i) PropAt(i).SetValue(*GetComponent(i), Value);
    Designer().Modified();
  }
};

class TIntegerProperty : public THostProperty {
 public:
  using THostProperty::THostProperty;
  std::string ValueAt(int Index) const override { return std::to_string(std::get<std::int64_t>(ScalarAt(Index))); }
  void SetValue(const std::string& Value) override { SetScalar(ParseInteger(Value)); }
};

class TFloatProperty : public THostProperty {
 public:
  using THostProperty::THostProperty;
  std::string ValueAt(int Index) const override {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::get<double>(ScalarAt(Index)));
    return {buf, r.ptr};
  }
  void SetValue(const std::string& Value) override {
    double value = 0;
    auto [end, error] = std::from_chars(Value.data(), Value.data() + Value.size(), value);
    if (error != std::errc() || end != Value.data() + Value.size() || Value.empty())
      throw EConvertError("'" + Value + "' is not a valid floating point value");
    SetScalar(value);
  }
};

// Booleans and enumerations: one of the names, offered as a drop-down.
class TEnumProperty : public THostProperty {
 public:
  using THostProperty::THostProperty;
  TPropertyAttributes GetAttributes() override { return {paMultiSelect, paValueList, paRevertable}; }
  std::string ValueAt(int Index) const override {
    TPropValue v = ScalarAt(Index);
    if (const bool* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
    auto ordinal = static_cast<std::size_t>(std::get<std::int64_t>(v));
    return ordinal < Names().size() ? Names()[ordinal] : std::to_string(ordinal);
  }
  void GetValues(const TGetStrProc& Proc) override {
    for (const std::string& name : Names()) Proc(name);
  }
  void SetValue(const std::string& Value) override {
    int ordinal = IndexOf(Names(), Value);
    if (ordinal < 0) throw EConvertError("'" + Value + "' is not a valid value of " + GetName());
    if (PropInfo().Kind == TTypeKind::tkBoolean) SetScalar(ordinal == 1);
    else SetScalar(std::int64_t{ordinal});
  }

 private:
  const std::vector<std::string>& Names() const {
    static const std::vector<std::string> booleans{"False", "True"};
    return PropInfo().Kind == TTypeKind::tkBoolean ? booleans : *PropInfo().EnumNames;
  }
};

// A set as the layout writes it: [fsBold, fsItalic].
class TSetProperty : public THostProperty {
 public:
  using THostProperty::THostProperty;
  std::string ValueAt(int Index) const override {
    auto bits = static_cast<std::uint64_t>(std::get<std::int64_t>(ScalarAt(Index)));
    std::string out = "[";
    for (std::size_t i = 0; i < PropInfo().EnumNames->size(); ++i) {
      if (((bits >> i) & 1u) == 0) continue;
      if (out.size() > 1) out += ", ";
      out += (*PropInfo().EnumNames)[i];
    }
    return out + "]";
  }
  void SetValue(const std::string& Value) override {
    std::string text = Value;
    std::erase_if(text, [](char c) { return c == '[' || c == ']' || c == ' '; });
    std::int64_t bits = 0;
    for (std::size_t start = 0; start < text.size();) {
      std::size_t comma = text.find(',', start);
      std::string member = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      int ordinal = IndexOf(*PropInfo().EnumNames, member);
      if (ordinal < 0) throw EConvertError("'" + member + "' is not a member of " + GetName());
      bits |= std::int64_t{1} << ordinal;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    SetScalar(bits);
  }
};

class TColorProperty : public THostProperty {
 public:
  using THostProperty::THostProperty;
  std::string ValueAt(int Index) const override {
    auto value = std::get<std::int64_t>(ScalarAt(Index));
    return ColorToIdent(static_cast<TColor>(value)).value_or(std::to_string(value));
  }
  void SetValue(const std::string& Value) override {
    if (auto color = IdentToColor(Value)) return SetScalar(static_cast<std::int64_t>(*color));
    SetScalar(ParseInteger(Value));
  }
};

// A reference to a component of a fitting class on any open form.
class TComponentProperty : public THostProperty {
 public:
  using THostProperty::THostProperty;
  TPropertyAttributes GetAttributes() override { return {paMultiSelect, paValueList, paSortList, paRevertable}; }
  std::string ValueAt(int Index) const override {
    TComponent* target = PropAt(Index).GetComponent(*GetComponent(Index));
    if (target == nullptr) return "";
    for (const auto& [name, component] : List())
      if (component == target) return name;
    return target->Name();
  }
  void GetValues(const TGetStrProc& Proc) override {
    for (const auto& [name, component] : List()) Proc(name);
  }
  void SetValue(const std::string& Value) override {
    TComponent* target = nullptr;
    if (!Value.empty()) {
      for (const auto& [name, component] : List())
        if (SameText(name, Value)) target = component;
      if (target == nullptr) throw EConvertError("'" + Value + "' is no " + PropInfo().RefClass->Name + " of the open forms");
    }
    for (int i = 0; i < PropCount(); ++i) PropAt(i).SetComponent(*GetComponent(i), target);
    Designer().Modified();
  }

 private:
  std::vector<std::pair<std::string, TComponent*>> List() const {
    if (!Candidates() || Designer().Root() == nullptr) return {};
    return Candidates()(*Designer().Root(), *PropInfo().RefClass);
  }
};

// An event: the name of one of the root's handlers; a new name becomes a handler of the root.
class TMethodProperty : public THostProperty {
 public:
  using THostProperty::THostProperty;
  TPropertyAttributes GetAttributes() override { return {paMultiSelect, paValueList, paSortList, paRevertable}; }
  std::string ValueAt(int Index) const override {
    auto* component = dynamic_cast<TComponent*>(GetComponent(Index));
    return component != nullptr ? component->HandlerName(GetName()) : "";
  }
  void GetValues(const TGetStrProc& Proc) override {
    if (Designer().Root() == nullptr) return;
    for (const std::string& name : HandlerNames(*Designer().Root())) Proc(name);
  }
  void SetValue(const std::string& Value) override {
    if (!Value.empty() && (!std::isalpha(static_cast<unsigned char>(Value[0])) && Value[0] != '_'))
      throw EConvertError("'" + Value + "' is not a valid method name");
    for (int i = 0; i < PropCount(); ++i)
      if (auto* component = dynamic_cast<TComponent*>(GetComponent(i))) component->SetHandlerName(GetName(), Value);
    Designer().Modified();
  }
};

// A nested object (a font, a binding, a list, a collection): its class name; a class unfolds.
class TClassProperty : public THostProperty {
 public:
  using THostProperty::THostProperty;
  TPropertyAttributes GetAttributes() override {
    if (PropInfo().Kind == TTypeKind::tkClass) return {paMultiSelect, paSubProperties, paReadOnly};
    return {paReadOnly};
  }
  std::string ValueAt(int Index) const override {
    TObject* object = PropAt(Index).GetObject(*GetComponent(Index));
    return object != nullptr ? "(" + object->ClassName() + ")" : "";
  }
};

template <class E>
std::unique_ptr<TPropertyEditor> Make(TDesigner& Designer, std::vector<TPersistent*> Objects, const TPropInfo& Prop) {
  return std::make_unique<E>(Designer, std::move(Objects), Prop);
}
}  // namespace

void SetComponentCandidates(TComponentCandidates Candidates) { ::Candidates() = std::move(Candidates); }

std::vector<std::string> HandlerNames(const TComponent& Root) {
  std::vector<std::string> names;
  auto collect = [&](const TComponent& c) {
    for (const TPropInfo& p : c.ClassInfo().Properties)
      if (p.Kind == TTypeKind::tkMethod && !c.HandlerName(p.Name).empty()) names.push_back(c.HandlerName(p.Name));
  };
  collect(Root);
  for (int i = 0; i < Root.ComponentCount(); ++i) collect(*Root.Components(i));
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::unique_ptr<TPropertyEditor> MakePropertyEditor(TDesigner& Designer, std::vector<TPersistent*> Objects,
                                                    const TPropInfo& Prop) {
  if (Objects.empty()) throw EListError("A property editor needs a selected object");
  if (FindPropertyEditor(PropertyTypeOf(Prop), Objects.front()->ClassInfo(), Prop.Name) != nullptr)
    return GetPropertyEditor(Designer, std::move(Objects), Prop);
  switch (Prop.Kind) {
    case TTypeKind::tkString: return Make<TStringProperty>(Designer, std::move(Objects), Prop);
    case TTypeKind::tkInteger: return Make<TIntegerProperty>(Designer, std::move(Objects), Prop);
    case TTypeKind::tkFloat: return Make<TFloatProperty>(Designer, std::move(Objects), Prop);
    case TTypeKind::tkBoolean:
    case TTypeKind::tkEnumeration: return Make<TEnumProperty>(Designer, std::move(Objects), Prop);
    case TTypeKind::tkSet: return Make<TSetProperty>(Designer, std::move(Objects), Prop);
    case TTypeKind::tkColor: return Make<TColorProperty>(Designer, std::move(Objects), Prop);
    case TTypeKind::tkComponent: return Make<TComponentProperty>(Designer, std::move(Objects), Prop);
    case TTypeKind::tkMethod: return Make<TMethodProperty>(Designer, std::move(Objects), Prop);
    case TTypeKind::tkClass:
    case TTypeKind::tkStrings:
    case TTypeKind::tkCollection: return Make<TClassProperty>(Designer, std::move(Objects), Prop);
  }
  return GetPropertyEditor(Designer, std::move(Objects), Prop);
}
