// TPropertyEditor: what the property inspector asks about one published property of the selected
// objects (one or more; the first is the one shown). Editors replace the virtual operations; the
// value accessors read the first selected object and write to all of them.
// TStringProperty edits a string property as its text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rtl/persistent.h"
#include "rtl/set.h"
#include "rtl/typinfo.h"

class TDesigner;

enum class TPropertyAttribute {
  paValueList,      // the inspector offers a drop-down list filled by GetValues
  paSubProperties,  // the inspector unfolds the value's own properties under it
  paDialog,         // the inspector shows a button that calls Edit
  paMultiSelect,    // the property is offered when several objects are selected
  paSortList,       // the inspector sorts the drop-down list
  paReadOnly,       // the value cannot be typed over
  paRevertable,     // the inspector may revert the value to its inherited one
};
using enum TPropertyAttribute;
using TPropertyAttributes = TSet<TPropertyAttribute>;

using TGetStrProc = std::function<void(const std::string&)>;

class TPropertyEditor : public TObject {
  KEL_CLASS
 public:
  // Edits Prop on each of Components: at least one object, each publishing a property of Prop's
  // name and kind (EConvertError otherwise). Each object is read and written through its own
  // class's property.
  TPropertyEditor(TDesigner& Designer, std::vector<TPersistent*> Components, const TPropInfo& Prop);

  // True when the value can be shown for the whole selection; the base answers so for one object.
  virtual bool AllEqual();
  // The inspector's dialog button (paDialog) or double-click; the base does nothing.
  virtual void Edit();
  // The base's: multi-select and revertable.
  virtual TPropertyAttributes GetAttributes();
  // The text the inspector shows; the base answers "(unknown)".
  virtual std::string GetValue();
  // Calls Proc once for each entry of the drop-down list (paValueList); the base has none.
  virtual void GetValues(const TGetStrProc& Proc);
  // Takes the text typed into the inspector; the base ignores it.
  virtual void SetValue(const std::string& Value);

  TDesigner& Designer() const { return FDesigner; }
  // The Index-th selected object (0 = the first); EListError outside the selection.
  TPersistent* GetComponent(int Index) const;
  int PropCount() const { return static_cast<int>(FComponents.size()); }
  const std::string& GetName() const { return FProps.front()->Name; }
  // The property as the first selected object's class publishes it.
  const TPropInfo& PropInfo() const { return *FProps.front(); }

  // The property's value on the first selected object, by kind: an ordinal (integer, boolean,
  // enumeration, set, colour), the text of a string property, the nested object of a class,
  // string-list or collection property.
  std::int64_t GetOrdValue() const;
  std::string GetStrValue() const { return GetStrValueAt(0); }
  std::string GetStrValueAt(int Index) const;
  TObject* GetObjectValue() const;
  // Writes the text to the property of every selected object, then tells the designer.
  void SetStrValue(const std::string& Value);

 protected:
  // True when every selected object holds the same text as the first (compared exactly).
  bool StrValuesEqual() const;

 private:
  TDesigner& FDesigner;
  std::vector<TPersistent*> FComponents;
  std::vector<const TPropInfo*> FProps;  // one per selected object
};

class TStringProperty : public TPropertyEditor {
  KEL_CLASS
 public:
  using TPropertyEditor::TPropertyEditor;
  // True when every selected object holds the same text (compared exactly).
  bool AllEqual() override { return StrValuesEqual(); }
  std::string GetValue() override { return GetStrValue(); }
  void SetValue(const std::string& Value) override { SetStrValue(Value); }
};
