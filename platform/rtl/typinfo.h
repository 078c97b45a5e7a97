// Class info and published-property RTTI. Every class that is streamed, created by name or
// inspected has one TClassInfo, built once by a TClassBuilder next to the class's definition:
//
//   const TClassInfo& TIWButton::StaticClassInfo() {
//     static const TClassInfo info = TClassBuilder<TIWButton>("TIWButton", &TIWControl::StaticClassInfo())
//         .Prop("Caption", &TIWButton::Caption, &TIWButton::SetCaption)
//         .Event("OnClick", &TIWButton::OnClick)
//         .Build();
//     return info;
//   }
//   KEL_REGISTER_CLASS(TIWButton)
//
// Names of classes, properties, methods and fields are matched case-insensitively, as in the host.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "rtl/component.h"
#include "rtl/object.h"
#include "rtl/set.h"

class TCollection;
class TCollectionItem;
class TStringList;

enum class TTypeKind {
  tkInteger,
  tkFloat,
  tkBoolean,
  tkString,
  tkEnumeration,  // ordinal with names
  tkSet,          // bit set with member names
  tkColor,        // integer written as a colour identifier where one exists
  tkClass,        // nested persistent object (Font.Size)
  tkStrings,      // TStringList sub-object
  tkCollection,   // TCollection sub-object
  tkComponent,    // plain reference to another component, by name
  tkMethod,       // event handler, bound to a published method of the root
};

// The scalar value of a property as the streaming system and editors move it around.
using TPropValue = std::variant<std::int64_t, double, bool, std::string>;

// Name tables of enumerations used as published properties. Specialise with KEL_ENUM_NAMES.
template <class E>
struct TEnumNames;

#define KEL_ENUM_NAMES(E, ...)                                     \
  template <>                                                      \
  struct TEnumNames<E> {                                           \
    static const std::vector<std::string>& Names() {               \
      static const std::vector<std::string> names{__VA_ARGS__};   \
      return names;                                                \
    }                                                              \
  };

enum class TColor : std::int32_t;

struct TPropInfo {
  std::string Name;
  TTypeKind Kind = TTypeKind::tkInteger;
  const std::vector<std::string>* EnumNames = nullptr;  // tkEnumeration, tkSet
  const TClassInfo* RefClass = nullptr;                  // tkComponent: required class; nested: its class
  std::function<TPropValue(const TObject&)> GetValue;    // scalar kinds
  std::function<void(TObject&, const TPropValue&)> SetValue;
  std::function<TObject*(TObject&)> GetObject;  // tkClass, tkStrings, tkCollection
  std::function<TComponent*(const TObject&)> GetComponent;
  std::function<void(TObject&, TComponent*)> SetComponent;
  // tkMethod: installs a bound handler (an std::any holding the event's std::function type);
  // raises EInvalidCast when the handler's signature does not fit the event.
  std::function<void(TObject&, const std::any&)> SetHandler;
  // tkMethod: the installed handler as that std::function type (empty when none is installed).
  std::function<std::any(const TObject&)> GetHandler;
  std::optional<TPropValue> Default;            // written only when the value differs
  std::function<bool(const TObject&)> Stored;  // empty: always stored
  bool IsStored(const TObject& Instance) const { return !Stored || Stored(Instance); }
};

struct TMethodInfo {
  std::string Name;
  std::function<std::any(TObject&)> Bind;  // a std::function bound to the instance
};

// A published field of a root: the component of the same name is bound to it when a layout
// is read.
struct TFieldInfo {
  std::string Name;
  const TClassInfo* FieldClass = nullptr;
  std::function<void(TObject&, TComponent*)> Set;
};

class TClassInfo {
 public:
  std::string Name;
  const TClassInfo* Parent = nullptr;
  std::function<TComponent*(TComponent* Owner)> CreateComponent;          // empty: not creatable
  std::function<TCollectionItem*(TCollection& Collection)> CreateItem;  // collection items
  std::vector<TPropInfo> Properties;  // base class's first, overrides in place
  std::vector<TMethodInfo> Methods;   // own and inherited
  std::vector<TFieldInfo> Fields;     // own and inherited

  bool InheritsFrom(const TClassInfo& Other) const;
  const TPropInfo* FindProperty(const std::string& PropName) const;
  const TMethodInfo* FindMethod(const std::string& MethodName) const;
};

// Registry of classes by name, for the stream reader and the designer.
void RegisterClassInfo(const TClassInfo& Class);
const TClassInfo* FindClassInfo(const std::string& ClassName);
#define KEL_REGISTER_CLASS(C) \
  [[maybe_unused]] static const bool kelRegistered_##C = (RegisterClassInfo(C::StaticClassInfo()), true);

// A published field or method registered under its member's own name, so the name is written
// once: builder.KEL_FIELD(TIWSecDlgForm, tvUsers) is builder.Field("tvUsers", &TIWSecDlgForm::tvUsers).
#define KEL_FIELD(C, Member) Field(#Member, &C::Member)
#define KEL_METHOD(C, Member) Method(#Member, &C::Member)

// The published property of that name, or null.
const TPropInfo* GetPropInfo(const TClassInfo& Class, const std::string& PropName);
const TPropInfo* GetPropInfo(const TObject& Instance, const std::string& PropName);

bool SameText(const std::string& A, const std::string& B);
// The text with A to Z lower-cased: two texts are SameText exactly when these are equal.
std::string LowerText(const std::string& Text);

namespace typinfo_detail {
template <class T>
struct IsSet : std::false_type {};
template <class E>
struct IsSet<TSet<E>> : std::true_type {
  using Member = E;
};
template <class T, class = void>
struct HasEnumNames : std::false_type {};
template <class T>
struct HasEnumNames<T, std::void_t<decltype(TEnumNames<T>::Names())>> : std::true_type {};
template <class F>
struct FunctionTraits;
template <class R, class... A>
struct FunctionTraits<std::function<R(A...)>> {
  using Type = std::function<R(A...)>;
};
}  // namespace typinfo_detail

template <class C>
class TClassBuilder {
 public:
  TClassBuilder(std::string Name, const TClassInfo* Parent) {
    FInfo.Name = std::move(Name);
    FInfo.Parent = Parent;
    if (Parent != nullptr) {
      FInfo.Properties = Parent->Properties;
      FInfo.Methods = Parent->Methods;
      FInfo.Fields = Parent->Fields;
    }
    if constexpr (std::is_base_of_v<TComponent, C> && !std::is_abstract_v<C> && std::is_constructible_v<C, TComponent*>) {
      FInfo.CreateComponent = [](TComponent* Owner) -> TComponent* { return new C(Owner); };
    }
    if constexpr (std::is_base_of_v<TCollectionItem, C> && !std::is_abstract_v<C> &&
                  std::is_constructible_v<C, TCollection&>) {
      FInfo.CreateItem = [](TCollection& Owner) -> TCollectionItem* { return new C(Owner); };
    }
  }

  // A data member published as it stands.
  template <class V>
  TClassBuilder& Prop(const std::string& Name, V C::*Member) {
    return Prop(
        Name, [Member](const C& c) -> const V& { return c.*Member; },
        [Member](C& c, const V& v) { c.*Member = v; });
  }

  // A property read and written through accessors (member functions or callables).
  template <class Get, class Set>
  TClassBuilder& Prop(const std::string& Name, Get Getter, Set Setter) {
    using V = std::decay_t<std::invoke_result_t<Get, const C&>>;
    TPropInfo p;
    p.Name = Name;
    if constexpr (std::is_pointer_v<V>) {
      using T = std::remove_pointer_t<V>;
      static_assert(std::is_base_of_v<TComponent, T>, "pointer properties are component references");
      p.Kind = TTypeKind::tkComponent;
      p.RefClass = &T::StaticClassInfo();
      p.GetComponent = [Getter](const TObject& o) -> TComponent* {
        return std::invoke(Getter, static_cast<const C&>(o));
      };
      p.SetComponent = [Setter](TObject& o, TComponent* v) {
        std::invoke(Setter, static_cast<C&>(o), As<T>(static_cast<TObject*>(v)));
      };
    } else {
      p.Kind = KindOf<V>();
      if constexpr (std::is_enum_v<V> && typinfo_detail::HasEnumNames<V>::value) {
        p.EnumNames = &TEnumNames<V>::Names();
      }
      if constexpr (typinfo_detail::IsSet<V>::value) {
        p.EnumNames = &TEnumNames<typename typinfo_detail::IsSet<V>::Member>::Names();
      }
      p.GetValue = [Getter](const TObject& o) -> TPropValue {
        return ToPropValue<V>(std::invoke(Getter, static_cast<const C&>(o)));
      };
      p.SetValue = [Setter](TObject& o, const TPropValue& v) {
        std::invoke(Setter, static_cast<C&>(o), FromPropValue<V>(v));
      };
    }
    return Add(std::move(p));
  }

  // A nested object owned by the instance (a font, a string list, a collection).
  template <class Get>
  TClassBuilder& Object(const std::string& Name, Get Getter) {
    using T = std::remove_pointer_t<std::decay_t<std::invoke_result_t<Get, C&>>>;
    TPropInfo p;
    p.Name = Name;
    if constexpr (std::is_base_of_v<TStringList, T>) {
      p.Kind = TTypeKind::tkStrings;
    } else if constexpr (std::is_base_of_v<TCollection, T>) {
      p.Kind = TTypeKind::tkCollection;
    } else {
      p.Kind = TTypeKind::tkClass;
    }
    p.RefClass = &T::StaticClassInfo();
    p.GetObject = [Getter](TObject& o) -> TObject* { return std::invoke(Getter, static_cast<C&>(o)); };
    return Add(std::move(p));
  }

  // An event: a std::function member that a layout binds to a published method by name.
  template <class F>
  TClassBuilder& Event(const std::string& Name, F C::*Member) {
    using Fn = typename typinfo_detail::FunctionTraits<F>::Type;
    TPropInfo p;
    p.Name = Name;
    p.Kind = TTypeKind::tkMethod;
    p.SetHandler = [Member](TObject& o, const std::any& handler) {
      const Fn* fn = std::any_cast<Fn>(&handler);
      if (fn == nullptr) throw EInvalidCast();
      static_cast<C&>(o).*Member = *fn;
    };
    p.GetHandler = [Member](const TObject& o) -> std::any { return Fn(static_cast<const C&>(o).*Member); };
    return Add(std::move(p));
  }

  template <class V>
  TClassBuilder& Default(V Value) {
    FInfo.Properties[FLast].Default = ToPropValue<V>(Value);
    return *this;
  }

  TClassBuilder& Stored(std::function<bool(const C&)> Rule) {
    FInfo.Properties[FLast].Stored = [Rule](const TObject& o) { return Rule(static_cast<const C&>(o)); };
    return *this;
  }

  // A handler that layouts may name.
  template <class R, class... A>
  TClassBuilder& Method(const std::string& Name, R (C::*Handler)(A...)) {
    FInfo.Methods.push_back({Name, [Handler](TObject& o) -> std::any {
                               C* self = &static_cast<C&>(o);
                               return std::function<R(A...)>(
                                   [self, Handler](A... args) { return (self->*Handler)(args...); });
                             }});
    return *this;
  }

  // A component field of a root, bound to the component of the same name when a layout is read.
  template <class T>
  TClassBuilder& Field(const std::string& Name, T* C::*Member) {
    FInfo.Fields.push_back({Name, &T::StaticClassInfo(), [Member](TObject& o, TComponent* v) {
                              static_cast<C&>(o).*Member = As<T>(static_cast<TObject*>(v));
                            }});
    return *this;
  }

  TClassInfo Build() { return std::move(FInfo); }

 private:
  template <class V>
  static constexpr TTypeKind KindOf() {
    if constexpr (std::is_same_v<V, bool>) return TTypeKind::tkBoolean;
    else if constexpr (std::is_same_v<V, TColor>) return TTypeKind::tkColor;
    else if constexpr (std::is_enum_v<V>) return TTypeKind::tkEnumeration;
    else if constexpr (typinfo_detail::IsSet<V>::value) return TTypeKind::tkSet;
    else if constexpr (std::is_integral_v<V>) return TTypeKind::tkInteger;
    else if constexpr (std::is_floating_point_v<V>) return TTypeKind::tkFloat;
    else {
      static_assert(std::is_same_v<V, std::string>, "unsupported published property type");
      return TTypeKind::tkString;
    }
  }

  template <class V>
  static TPropValue ToPropValue(const V& v) {
    if constexpr (std::is_same_v<V, bool>) return v;
    else if constexpr (std::is_enum_v<V>) return static_cast<std::int64_t>(v);
    else if constexpr (typinfo_detail::IsSet<V>::value) return static_cast<std::int64_t>(v.Bits());
    else if constexpr (std::is_integral_v<V>) return static_cast<std::int64_t>(v);
    else if constexpr (std::is_floating_point_v<V>) return static_cast<double>(v);
    else if constexpr (std::is_convertible_v<V, std::string>) return std::string(v);
  }

  template <class V>
  static V FromPropValue(const TPropValue& v) {
    if constexpr (std::is_same_v<V, bool>) return std::get<bool>(v);
    else if constexpr (std::is_enum_v<V>) return static_cast<V>(InRange<std::underlying_type_t<V>>(std::get<std::int64_t>(v)));
    else if constexpr (typinfo_detail::IsSet<V>::value) return V::FromBits(static_cast<std::uint64_t>(std::get<std::int64_t>(v)));
    else if constexpr (std::is_integral_v<V>) return static_cast<V>(InRange<V>(std::get<std::int64_t>(v)));
    else if constexpr (std::is_floating_point_v<V>) {
      if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<V>(*i);
      return static_cast<V>(std::get<double>(v));
    } else return std::get<std::string>(v);
  }

  // An integer that the property's type cannot hold is refused rather than cut down to another.
  template <class I>
  static std::int64_t InRange(std::int64_t v) {
    const auto min = static_cast<std::int64_t>(std::numeric_limits<I>::min());
    const auto max = static_cast<std::uint64_t>(std::numeric_limits<I>::max());
    if (v < min || (v > 0 && static_cast<std::uint64_t>(v) > max))
      throw EConvertError(std::to_string(v) + " is out of range for the property");
    return v;
  }

  TClassBuilder& Add(TPropInfo p) {
    for (std::size_t i = 0; i < FInfo.Properties.size(); ++i) {
      if (SameText(FInfo.Properties[i].Name, p.Name)) {
        FInfo.Properties[i] = std::move(p);
        FLast = i;
        return *this;
      }
    }
    FInfo.Properties.push_back(std::move(p));
    FLast = FInfo.Properties.size() - 1;
    return *this;
  }

  TClassInfo FInfo;
  std::size_t FLast = 0;
};
