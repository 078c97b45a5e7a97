// The design-time host's registries, filled by a package's Register: palette pages, component
// editors by component class and property editors by property type, class and name. Every
// registration is kept as a row in the order it was made, so a host (and a test) can list them;
// the lookups answer from those rows:
// - the component editor of a component: the one registered for its class or the nearest
//   registered ancestor (a later registration for the same class wins); TDefaultEditor otherwise;
// - the property editor of a property: among the rows whose type fits the property's (a class
//   type fits its descendants too), whose class is the object's class or an ancestor (none: any
//   class) and whose name is the property's (ignoring case; empty: any name), the one with a
//   name before one without, then the nearest class, then the latest; otherwise the default
//   editor of the property's kind (TStringProperty for strings, TPropertyEditor for the rest).
// The registries live on the host's user-interface thread; they are not locked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designtime/component_editor.h"
#include "designtime/property_editor.h"

// An editor class as the host registers it: its class info and how to make one.
struct TComponentEditorClass {
  const TClassInfo* Class = nullptr;
  std::function<std::unique_ptr<TComponentEditor>(TComponent* Component, TDesigner* Designer)> Create;
};

struct TPropertyEditorClass {
  const TClassInfo* Class = nullptr;
  std::function<std::unique_ptr<TPropertyEditor>(TDesigner& Designer, std::vector<TPersistent*> Components,
                                                 const TPropInfo& Prop)>
      Create;
};

template <class E>
TComponentEditorClass ComponentEditorClass() {
  return {&E::StaticClassInfo(), [](TComponent* Component, TDesigner* Designer) -> std::unique_ptr<TComponentEditor> {
            return std::make_unique<E>(Component, Designer);
          }};
}

template <class E>
TPropertyEditorClass PropertyEditorClass() {
  return {&E::StaticClassInfo(),
          [](TDesigner& Designer, std::vector<TPersistent*> Components,
             const TPropInfo& Prop) -> std::unique_ptr<TPropertyEditor> {
            return std::make_unique<E>(Designer, std::move(Components), Prop);
          }};
}

// The type of a published property: the platform's string type, or a class (nested objects:
// classes, string lists, collections), or another kind by its kind alone.
struct TPropertyType {
  TTypeKind Kind = TTypeKind::tkString;
  const TClassInfo* Class = nullptr;
  // "string", the class's name, or the kind's name.
  std::string Name() const;
  bool operator==(const TPropertyType&) const = default;
};
TPropertyType StringType();
TPropertyType ClassType(const TClassInfo& Class);
TPropertyType PropertyTypeOf(const TPropInfo& Prop);

enum class TRegistrationKind { rkComponentEditor, rkPropertyEditor, rkPaletteEntry };
using enum TRegistrationKind;

struct TRegistration {
  TRegistrationKind Kind = rkPaletteEntry;
  const TClassInfo* ComponentClass = nullptr;  // null on a property row: every class
  TPropertyType PropertyType;                  // property rows
  std::string PropertyName;                    // property rows; empty: every name
  TComponentEditorClass ComponentEditor;       // component editor rows
  TPropertyEditorClass PropertyEditor;         // property editor rows
  std::string PageName;                        // palette rows
  // The editor's class name on an editor row, empty on a palette row.
  std::string EditorName() const;
};

// Puts the classes onto the palette page, creating it when it does not exist yet; one row per
// class.
void RegisterComponents(const std::string& Page, const std::vector<const TClassInfo*>& Classes);
void RegisterComponentEditor(const TClassInfo& ComponentClass, const TComponentEditorClass& EditorClass);
// ComponentClass null: the property on every class; PropertyName empty: every property of the type.
void RegisterPropertyEditor(const TPropertyType& PropertyType, const TClassInfo* ComponentClass,
                            const std::string& PropertyName, const TPropertyEditorClass& EditorClass);

// Every registration in the order made.
const std::vector<TRegistration>& Registrations();
// Forgets every registration (a host unloading its packages).
void ClearRegistrations();

// The component editor for the component, made for it and the designer.
std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent& Component, TDesigner& Designer);
// The registered property editor class for the property, or null when the kind's default applies.
const TPropertyEditorClass* FindPropertyEditor(const TPropertyType& PropertyType, const TClassInfo& ComponentClass,
                                               const std::string& PropertyName);
// The property editor for Prop on the selection (at least one object; the first one's class
// decides).
std::unique_ptr<TPropertyEditor> GetPropertyEditor(TDesigner& Designer, std::vector<TPersistent*> Components,
                                                   const TPropInfo& Prop);

struct TPalettePage {
  std::string Name;
  std::vector<const TClassInfo*> Classes;  // in registration order
};
// The palette's pages in the order they were first named.
std::vector<TPalettePage> PalettePages();
