// uIWFormPolicyDesignerProp: TkelIWFormPolicyProperty, the property editor of a form policy's
// Policies. Its Edit shows the core's desktop form-policy dialog with the designed form's
// components by class and the form policy's stored policies, and on OK rebuilds the collection
// from the dialog's policy tree and stores every policy under the designed form's name.
#pragma once

#include <string>

#include "designtime/property_editor.h"

class TDataSet;
class TfrmFormPolicy;
class TkelFormPolicy;
class TkelPolicy;

// The checks of a form policy's bindings, in order: a security manager ("You must specify a
// SecurityManager."), then its permission binding's data source and data set (the binding's
// messages). Answers the permission data set; opens nothing.
TDataSet& CheckFormPolicyBindings(const TkelFormPolicy& FormPolicy);

class TkelIWFormPolicyProperty : public TPropertyEditor {
  KEL_CLASS
 public:
  using TPropertyEditor::TPropertyEditor;
  // Always true: the value shows for any selection.
  bool AllEqual() override { return true; }
  // The form-policy dialog on the first selected form policy's collection. The bindings are
  // checked first (CheckFormPolicyBindings), so the inspector's button and a double-click fail
  // with the verb's messages instead of while saving.
  void Edit() override;
  // The base's without sub-properties, with dialog and revertable: multi-select, dialog, revertable.
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override { return "(TkelPolicy)"; }
  // Typed text is ignored.
  void SetValue(const std::string& /*Value*/) override {}

  // The image code of a component class (its name in any case), 1 to 9.
  int GetClassImage(const std::string& ClassName) const;
  // Puts the component under its class's node of the component tree, making the class node (with
  // the class's image) when there is none yet; nothing for an empty name.
  void AddToList(TfrmFormPolicy& Dialog, const std::string& ComponentName, const std::string& ClassName) const;
  // Empties the collection, refills it from the policy tree's top-level nodes and stores each
  // policy through the permission binding, the permission data set open meanwhile.
  void SavePolicies(TfrmFormPolicy& Dialog, TkelPolicy& Policies) const;
  // Fills the policy tree from the collection, leaving out components the form no longer owns.
  void AddPolicies(TfrmFormPolicy& Dialog, TkelPolicy& Policies) const;
  // Fills the component tree with the designed form's components that publish Enabled, Visible
  // or TabVisible, expanded, the first class selected, sorted.
  void AddComponents(TfrmFormPolicy& Dialog) const;

 private:
  TComponent* DesignedForm() const;
};
