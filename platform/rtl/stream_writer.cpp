#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

#include "rtl/collection.h"
#include "rtl/component.h"
#include "rtl/graphics.h"
#include "rtl/stream.h"
#include "rtl/string_list.h"
#include "rtl/typinfo.h"

namespace {

std::string Quote(const std::string& s) {
  std::string out;
  bool open = false;
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127) {
      if (open) out += '\'';
      open = false;
      out += '#' + std::to_string(c);
      continue;
    }
    if (!open) out += '\'';
    open = true;
    out += ch;
    if (ch == '\'') out += '\'';
  }
  if (open) out += '\'';
  return out.empty() ? "''" : out;
}

// The shortest text that reads back as v; a NaN or an infinity has none the reader takes.
std::string FormatFloat(const std::string& Name, double v) {
  if (!std::isfinite(v)) throw EStreamError("Property " + Name + " holds a number that is not finite");
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  if (s.find_first_of(".eE") == std::string::npos) s += ".0";
  return s;
}

class Writer {
 public:
  std::string Write(const TComponent& root) {
    FRoot = &root;
    Object(root, 0);
    return FOut.str();
  }

 private:
  void Indent(int depth) { FOut << std::string(static_cast<std::size_t>(depth) * 2, ' '); }

  void Object(const TComponent& c, int depth) {
    FWritten.insert(&c);
    Indent(depth);
    FOut << "object " << (c.Name().empty() ? "" : c.Name() + ": ") << c.ClassName() << "\n";
    Properties(c, "", depth + 1, &c);
    DesignPosition(c, depth + 1);
    c.GetChildren([&](TComponent* child) { Object(*child, depth + 1); }, FRoot);
    // The root's own components that no child placed: a container written as the root lists
    // only its controls, and its non-visual components would otherwise be lost.
    if (&c == FRoot)
      for (int i = 0; i < c.ComponentCount(); ++i) {
        TComponent* owned = c.Components(i);
        if (owned->GetParentComponent() == nullptr && !FWritten.contains(owned)) Object(*owned, depth + 1);
      }
    Indent(depth);
    FOut << "end\n";
  }

  // Where the designer shows a component that publishes no position of its own.
  void DesignPosition(const TComponent& c, int depth) {
    if (&c == FRoot || GetPropInfo(c, "Left") != nullptr || (c.DesignLeft() == 0 && c.DesignTop() == 0)) return;
    Indent(depth);
    FOut << "Left = " << c.DesignLeft() << "\n";
    Indent(depth);
    FOut << "Top = " << c.DesignTop() << "\n";
  }

  void Properties(const TObject& o, const std::string& prefix, int depth, const TComponent* component) {
    for (const TPropInfo& p : o.ClassInfo().Properties) {
      if (!p.IsStored(o)) continue;
      Property(o, p, prefix, depth, component);
    }
  }

  void Property(const TObject& o, const TPropInfo& p, const std::string& prefix, int depth, const TComponent* component) {
    auto& mutableObject = const_cast<TObject&>(o);  // sub-object getters are non-const accessors
    std::string name = prefix + p.Name;
    switch (p.Kind) {
      case TTypeKind::tkClass:
        if (TObject* sub = p.GetObject(mutableObject)) Properties(*sub, name + ".", depth, nullptr);
        return;
      case TTypeKind::tkStrings: {
        auto* list = static_cast<TStringList*>(p.GetObject(mutableObject));
        if (list == nullptr || list->Count() == 0) return;
        Indent(depth);
        FOut << name << " = (";
        for (const std::string& s : list->Items()) FOut << "\n" << std::string(static_cast<std::size_t>(depth + 1) * 2, ' ') << Quote(s);
        FOut << ")\n";
        return;
      }
      case TTypeKind::tkCollection: {
        auto* collection = static_cast<TCollection*>(p.GetObject(mutableObject));
        if (collection == nullptr || collection->Count() == 0) return;
        Indent(depth);
        FOut << name << " = <";
        for (int i = 0; i < collection->Count(); ++i) {
          FOut << "\n";
          Indent(depth + 1);
          FOut << "item\n";
          Properties(*collection->Items(i), "", depth + 2, nullptr);
          Indent(depth + 1);
          FOut << "end";
        }
        FOut << ">\n";
        return;
      }
      case TTypeKind::tkComponent: {
        TComponent* target = p.GetComponent(o);
        if (target == nullptr || target->Name().empty()) return;
        Indent(depth);
        FOut << name << " = " << ReferenceName(*target) << "\n";
        return;
      }
      case TTypeKind::tkMethod: {
        std::string method = component != nullptr ? component->HandlerName(p.Name) : std::string();
        if (method.empty()) return;
        Indent(depth);
        FOut << name << " = " << method << "\n";
        return;
      }
      default:
        break;
    }
    TPropValue value = p.GetValue(o);
    if (p.Default && *p.Default == value) return;
    Indent(depth);
    FOut << name << " = " << Scalar(p, name, value) << "\n";
  }

  // A component of another root is named through that root (SecurityData.SecurityManager).
  std::string ReferenceName(const TComponent& target) const {
    const TComponent* owner = target.Owner();
    if (&target == FRoot || owner == FRoot || owner == nullptr || owner->Name().empty()) return target.Name();
    return owner->Name() + "." + target.Name();
  }

  static std::string Scalar(const TPropInfo& p, const std::string& Name, const TPropValue& v) {
    switch (p.Kind) {
      case TTypeKind::tkBoolean: return std::get<bool>(v) ? "True" : "False";
      case TTypeKind::tkString: return Quote(std::get<std::string>(v));
      case TTypeKind::tkFloat: return FormatFloat(Name, std::get<double>(v));
      case TTypeKind::tkEnumeration: {
        auto ordinal = static_cast<std::size_t>(std::get<std::int64_t>(v));
        return ordinal < p.EnumNames->size() ? (*p.EnumNames)[ordinal] : std::to_string(ordinal);
      }
      case TTypeKind::tkSet: {
        auto bits = static_cast<std::uint64_t>(std::get<std::int64_t>(v));
        std::string out = "[";
        for (std::size_t i = 0; i < p.EnumNames->size(); ++i) {
          if (((bits >> i) & 1u) == 0) continue;
          if (out.size() > 1) out += ", ";
          out += (*p.EnumNames)[i];
        }
        return out + "]";
      }
      case TTypeKind::tkColor: {
        auto color = static_cast<TColor>(std::get<std::int64_t>(v));
        if (auto ident = ColorToIdent(color)) return *ident;
        return std::to_string(std::get<std::int64_t>(v));
      }
      default: return std::to_string(std::get<std::int64_t>(v));
    }
  }

  const TComponent* FRoot = nullptr;
  std::set<const TComponent*> FWritten;
  std::ostringstream FOut;
};

}  // namespace

std::string WriteComponentText(const TComponent& Root) { return Writer().Write(Root); }
