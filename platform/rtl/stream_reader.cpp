#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "rtl/collection.h"
#include "rtl/component.h"
#include "rtl/graphics.h"
#include "rtl/resources.h"
#include "rtl/stream.h"
#include "rtl/stream_format.h"
#include "rtl/string_list.h"
#include "rtl/typinfo.h"

namespace {

[[noreturn]] void Fail(int line, const std::string& what) {
  throw EStreamError("Line " + std::to_string(line) + ": " + what);
}

std::string KindName(TStreamValue::Kind k) {
  switch (k) {
    case TStreamValue::Kind::Integer: return "an integer";
    case TStreamValue::Kind::Float: return "a number";
    case TStreamValue::Kind::String: return "a string";
    case TStreamValue::Kind::Ident: return "an identifier";
    case TStreamValue::Kind::Set: return "a set";
    case TStreamValue::Kind::List: return "a list";
    case TStreamValue::Kind::Collection: return "a collection";
  }
  return "a value";
}

std::map<int, TFindGlobalComponent>& GlobalFinders() {
  static std::map<int, TFindGlobalComponent> finders;
  return finders;
}

// Left and Top of a component that publishes no position: where the designer shows it.
bool ApplyDesignPosition(const std::string& Name, const TStreamValue& Value, TComponent& Component) {
  bool left = SameText(Name, "Left");
  if ((!left && !SameText(Name, "Top")) || Value.ValueKind != TStreamValue::Kind::Integer) return false;
  auto v = static_cast<int>(Value.Int);
  if (left) Component.SetDesignPosition(v, Component.DesignTop());
  else Component.SetDesignPosition(Component.DesignLeft(), v);
  return true;
}

int IndexOfName(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameText(names[i], name)) return static_cast<int>(i);
  return -1;
}

// One reading: the objects made so far, and the references to resolve at the end.
class Reader {
 public:
  explicit Reader(TComponent& root) : FRoot(root) {}

  void Read(const TStreamObject& tree) {
    if (!SameText(tree.ClassName, FRoot.ClassName()))
      Fail(tree.Line, "Class " + tree.ClassName + " does not match " + FRoot.ClassName());
    FRoot.BeginLoading();
    FOldName = FRoot.Name();
    try {
      if (!tree.Name.empty()) {
        try {
          FRoot.SetName(tree.Name);
        } catch (const EComponentError& e) {
          Fail(tree.Line, e.Message());
        }
      }
      CreateChildren(tree, FRoot);
      ApplyAll(tree, FRoot);
      ResolveReferences();
      BindFields(tree.Line);
      for (TComponent* c : FCreated) c->Loaded();
      FRoot.Loaded();
    } catch (...) {
      Undo();
      throw;
    }
  }

 private:
  struct PendingRef {
    TObject* Instance;
    const TPropInfo* Prop;
    std::string Name;
    int Line;
  };

  void CreateChildren(const TStreamObject& node, TComponent& parent) {
    for (const TStreamObject& child : node.Children) {
      const TClassInfo* cls = FindClassInfo(child.ClassName);
      if (cls == nullptr) Fail(child.Line, "Class " + child.ClassName + " not found");
      if (!cls->CreateComponent) Fail(child.Line, "Class " + child.ClassName + " cannot be created");
      TComponent* made = cls->CreateComponent(&FRoot);
      FCreated.push_back(made);
      made->BeginLoading();
      try {
        made->SetName(child.Name);
        made->SetParentComponent(&parent);
      } catch (const Exception& e) {
        Fail(child.Line, e.Message());
      }
      FNodes.push_back(&child);
      CreateChildren(child, *made);
    }
  }

  // Properties of the root, then of each created object in creation order.
  void ApplyAll(const TStreamObject& tree, TComponent& root) {
    Apply(tree.Props, root, &root);
    for (std::size_t i = 0; i < FCreated.size(); ++i) Apply(FNodes[i]->Props, *FCreated[i], FCreated[i]);
  }

  void Apply(const std::vector<TStreamProp>& props, TObject& target, TComponent* component) {
    for (const TStreamProp& p : props) {
      try {
        ApplyOne(p, target, component);
      } catch (const EStreamError&) {
        throw;
      } catch (const Exception& e) {
        Fail(p.Line, "Invalid value for property " + p.Path + ": " + e.Message());
      }
    }
  }

  void ApplyOne(const TStreamProp& p, TObject& target, TComponent* component) {
    // Walk nested objects: Font.Size, UserBindary.DataSource.
    TObject* object = &target;
    std::string rest = p.Path;
    for (std::size_t dot; (dot = rest.find('.')) != std::string::npos;) {
      std::string head = rest.substr(0, dot);
      const TPropInfo* sub = GetPropInfo(*object, head);
      if (sub == nullptr) Fail(p.Line, "Property " + p.Path + " does not exist");
      if (sub->Kind == TTypeKind::tkStrings && SameText(rest.substr(dot + 1), "Strings")) {
        rest = head;  // Items.Strings = (...) names the list itself
        break;
      }
      if (sub->Kind != TTypeKind::tkClass && sub->Kind != TTypeKind::tkCollection)
        Fail(p.Line, "Property " + head + " has no nested properties");
      object = sub->GetObject(*object);
      if (object == nullptr) Fail(p.Line, "Property " + head + " is not set");
      component = dynamic_cast<TComponent*>(object);
      rest = rest.substr(dot + 1);
    }
    const TPropInfo* prop = GetPropInfo(*object, rest);
    if (prop == nullptr && object == &target && component != nullptr && ApplyDesignPosition(rest, p.Value, *component))
      return;
    if (prop == nullptr) Fail(p.Line, "Property " + p.Path + " does not exist");
    SetValue(*prop, p, *object, component);
  }

  void SetValue(const TPropInfo& prop, const TStreamProp& p, TObject& object, TComponent* component) {
    const TStreamValue& v = p.Value;
    using K = TStreamValue::Kind;
    auto expect = [&](bool ok, const char* what) {
      if (!ok) Fail(p.Line, "Invalid value for property " + p.Path + ": " + what + " expected, found " + KindName(v.ValueKind));
    };
    switch (prop.Kind) {
      case TTypeKind::tkInteger:
        expect(v.ValueKind == K::Integer, "an integer");
        return prop.SetValue(object, v.Int);
      case TTypeKind::tkFloat:
        expect(v.ValueKind == K::Integer || v.ValueKind == K::Float, "a number");
        return prop.SetValue(object, v.ValueKind == K::Integer ? static_cast<double>(v.Int) : v.Float);
      case TTypeKind::tkBoolean:
        expect(v.ValueKind == K::Ident && (SameText(v.Text, "True") || SameText(v.Text, "False")), "True or False");
        return prop.SetValue(object, SameText(v.Text, "True"));
      case TTypeKind::tkString:
        expect(v.ValueKind == K::String, "a string");
        return prop.SetValue(object, v.Text);
      case TTypeKind::tkEnumeration: {
        expect(v.ValueKind == K::Ident, "an identifier");
        int ordinal = IndexOfName(*prop.EnumNames, v.Text);
        if (ordinal < 0) Fail(p.Line, "Invalid value for property " + p.Path + ": " + v.Text);
        return prop.SetValue(object, std::int64_t{ordinal});
      }
      case TTypeKind::tkSet: {
        expect(v.ValueKind == K::Set, "a set");
        std::int64_t bits = 0;
        for (const std::string& member : v.Names) {
          int ordinal = IndexOfName(*prop.EnumNames, member);
          if (ordinal < 0) Fail(p.Line, "Invalid set member for property " + p.Path + ": " + member);
          bits |= std::int64_t{1} << ordinal;
        }
        return prop.SetValue(object, bits);
      }
      case TTypeKind::tkColor: {
        if (v.ValueKind == K::Integer) return prop.SetValue(object, v.Int);
        expect(v.ValueKind == K::Ident, "a colour");
        auto color = IdentToColor(v.Text);
        if (!color) Fail(p.Line, "Invalid colour for property " + p.Path + ": " + v.Text);
        return prop.SetValue(object, static_cast<std::int64_t>(*color));
      }
      case TTypeKind::tkStrings: {
        expect(v.ValueKind == K::List, "a list");
        auto* list = static_cast<TStringList*>(prop.GetObject(object));
        list->Clear();
        for (const std::string& s : v.Names) list->Add(s);
        return;
      }
      case TTypeKind::tkCollection: {
        expect(v.ValueKind == K::Collection, "a collection");
        auto* collection = static_cast<TCollection*>(prop.GetObject(object));
        for (int i = 0; i < collection->Count(); ++i) DropRefsWithin(*collection->Items(i));
        collection->Clear();
        for (const auto& itemProps : v.Items) Apply(itemProps, *collection->Add(), nullptr);
        return;
      }
      case TTypeKind::tkClass:
        Fail(p.Line, "Property " + p.Path + " is an object; set its properties instead");
      case TTypeKind::tkComponent:
        expect(v.ValueKind == K::Ident, "a component name");
        FRefs.push_back({&object, &prop, v.Text, p.Line});
        return;
      case TTypeKind::tkMethod: {
        expect(v.ValueKind == K::Ident, "a method name");
        // The designer keeps the name for writing; there is no code to bind it to.
        if (FRoot.InState(csDesigning)) {
          if (component != nullptr) component->SetHandlerName(prop.Name, v.Text);
          return;
        }
        const TMethodInfo* method = FRoot.ClassInfo().FindMethod(v.Text);
        if (method == nullptr) Fail(p.Line, "Method " + v.Text + " not found in " + FRoot.ClassName());
        try {
          prop.SetHandler(object, method->Bind(FRoot));
        } catch (const EInvalidCast&) {
          Fail(p.Line, "Method " + v.Text + " does not fit event " + p.Path);
        }
        if (component != nullptr) component->SetHandlerName(prop.Name, method->Name);
        return;
      }
    }
  }

  // Forgets the references waiting to be set into Object and the objects nested in it (an item
  // of a collection that is read again, and so about to go).
  void DropRefsWithin(TObject& Object) {
    std::erase_if(FRefs, [&](const PendingRef& r) { return r.Instance == &Object; });
    for (const TPropInfo& p : Object.ClassInfo().Properties) {
      if (p.Kind == TTypeKind::tkClass) {
        if (TObject* sub = p.GetObject(Object)) DropRefsWithin(*sub);
      } else if (p.Kind == TTypeKind::tkCollection) {
        if (auto* items = static_cast<TCollection*>(p.GetObject(Object)))
          for (int i = 0; i < items->Count(); ++i) DropRefsWithin(*items->Items(i));
      }
    }
  }

  // A component of the root, or Root.Component of another root (this one's own name allowed).
  TComponent* Lookup(const std::string& name) const {
    std::size_t dot = name.find('.');
    if (dot == std::string::npos) return SameText(name, FRoot.Name()) ? &FRoot : FRoot.FindComponent(name);
    std::string rootName = name.substr(0, dot);
    TComponent* root = SameText(rootName, FRoot.Name()) ? &FRoot : FindGlobalComponent(rootName);
    return root != nullptr ? root->FindComponent(name.substr(dot + 1)) : nullptr;
  }

  void ResolveReferences() {
    for (const PendingRef& r : FRefs) {
      TComponent* target = Lookup(r.Name);
      // A running program may not have the other root at hand (its code sets the reference
      // itself); the designer must, or saving would lose the reference.
      if (target == nullptr && r.Name.find('.') != std::string::npos && !FRoot.InState(csDesigning)) continue;
      if (target == nullptr) Fail(r.Line, "Unresolved reference to " + r.Name);
      if (!target->InheritsFrom(*r.Prop->RefClass))
        Fail(r.Line, "Property " + r.Prop->Name + " needs a " + r.Prop->RefClass->Name + ", " + r.Name + " is a " +
                         target->ClassName());
      r.Prop->SetComponent(*r.Instance, target);
    }
  }

  void BindFields(int line) {
    for (const TFieldInfo& field : FRoot.ClassInfo().Fields) {
      TComponent* c = FRoot.FindComponent(field.Name);
      if (c == nullptr) Fail(line, "Field " + field.Name + " of " + FRoot.ClassName() + " has no component");
      if (!c->InheritsFrom(*field.FieldClass))
        Fail(line, "Field " + field.Name + " needs a " + field.FieldClass->Name + ", found " + c->ClassName());
      field.Set(FRoot, c);
    }
  }

  void Undo() {
    for (const TFieldInfo& field : FRoot.ClassInfo().Fields) field.Set(FRoot, nullptr);
    for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) delete *it;
    FRoot.SetName(FOldName);
    FRoot.EndLoading();
  }

  TComponent& FRoot;
  std::string FOldName;  // the root's name before reading, given back on failure
  std::vector<TComponent*> FCreated;
  std::vector<const TStreamObject*> FNodes;  // parallel to FCreated
  std::vector<PendingRef> FRefs;
};

}  // namespace

int RegisterFindGlobalComponentProc(TFindGlobalComponent Finder) {
  static int next = 0;
  GlobalFinders().emplace(++next, std::move(Finder));
  return next;
}

void UnregisterFindGlobalComponentProc(int Handle) { GlobalFinders().erase(Handle); }

TComponent* FindGlobalComponent(const std::string& Name) {
  for (const auto& [handle, finder] : GlobalFinders())
    if (TComponent* found = finder(Name)) return found;
  return nullptr;
}

void ReadComponentText(const std::string& Text, TComponent& Root) {
  TStreamObject tree = ParseStream(Text);
  Reader(Root).Read(tree);
}

namespace {
// A layout is read for every page made from it: each resource's text is parsed once per process.
// A resource's bytes never move while it is registered, and one registered anew (a layout folder
// read over an embedded one) has bytes of its own, so the bytes' address and size name one text.
std::shared_ptr<const TStreamObject> ParsedResource(std::string_view Text) {
  static std::mutex lock;
  static std::map<std::pair<const char*, std::size_t>, std::shared_ptr<const TStreamObject>> parsed;
  const std::pair key{Text.data(), Text.size()};
  {
    std::lock_guard guard(lock);
    if (auto it = parsed.find(key); it != parsed.end()) return it->second;
  }
  auto tree = std::make_shared<const TStreamObject>(ParseStream(std::string(Text)));
  std::lock_guard guard(lock);
  return parsed.emplace(key, std::move(tree)).first->second;
}
}  // namespace

void ReadComponentResource(TComponent& Root) {
  auto text = FindResource(Root.ClassName());
  if (!text) throw EStreamError("Resource " + Root.ClassName() + " not found");
  Reader(Root).Read(*ParsedResource(*text));
}

TComponent* CreateComponentFromText(const std::string& Text, TComponent* Owner) {
  TStreamObject tree = ParseStream(Text);
  const TClassInfo* cls = FindClassInfo(tree.ClassName);
  if (cls == nullptr) Fail(tree.Line, "Class " + tree.ClassName + " not found");
  if (!cls->CreateComponent) Fail(tree.Line, "Class " + tree.ClassName + " cannot be created");
  std::unique_ptr<TComponent> root(cls->CreateComponent(nullptr));
  Reader(*root).Read(tree);
  if (Owner != nullptr) Owner->InsertComponent(root.get());
  return root.release();
}
