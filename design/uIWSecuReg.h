// uIWSecuReg: the package's design-time entry point. Register announces the package's three web
// dialogs on the palette, and the editors of the security core's components: the verbs of the
// security manager and the form policy, and the property editors of the form policy's policies,
// both Version properties and the bindings' column names.
#pragma once

#include <string>

#include "designtime/component_editor.h"
#include "designtime/property_editor.h"

class TkelSecurityManager;
class TkelFormPolicy;
class TkelBindary;
class TStringList;

inline constexpr char kSecurityPalettePage[] = "Quelvo IW Security";

// The 27 registrations, in order; checks nothing and reads no data.
void Register();

// The security manager's verb "Edit Permissions...": checks the six bindings and opens the core's
// permissions dialog with their data sets open, leaving each data set as it was found.
class TkelSecManEditor : public TDefaultEditor {
  KEL_CLASS
 public:
  using TDefaultEditor::TDefaultEditor;
  // The double-click: the verb's checks first, then the permissions dialog; the designer is not
  // told of a change.
  void Edit() override;
  // Any index: the checks; index 0: Edit, then the designer's modified notice.
  void ExecuteVerb(int Index) override;
  std::string GetVerb(int Index) override;
  int GetVerbCount() override { return 1; }

 private:
  // The edited component; EInvalidCast for any other class.
  TkelSecurityManager& SecurityManager() const;
};

// The form policy's verb "Edit Form Policy...": checks the form policy's bindings, keeps the
// permission data set open and hands the editing to the Policies property's editor.
class TkelFormPolicyEditor : public TDefaultEditor {
  KEL_CLASS
 public:
  using TDefaultEditor::TDefaultEditor;
  void ExecuteVerb(int Index) override;
  std::string GetVerb(int Index) override;
  int GetVerbCount() override { return 1; }

 protected:
  // Runs the editor of the property named POLICIES (any case) and stops the offering there.
  void EditProperty(TPropertyEditor& Prop, bool& Continue) override;

 private:
  TkelFormPolicy& FormPolicy() const;
};

// The bindings' column-name properties: a drop-down of the data set's field names, sorted by the
// inspector; a typed or chosen name is stored without the qualifier before its first ".".
class TkelDataFieldProperty : public TStringProperty {
  KEL_CLASS
 public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override;
  void GetValues(const TGetStrProc& Proc) override;
  void SetValue(const std::string& Value) override;

  // Appends the field names of the first selected binding's data set, in the data set's field
  // order; nothing when there is no binding, data source or data set. Opens and closes nothing.
  void GetValueList(TStringList& List);
};
