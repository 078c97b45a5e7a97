// TComponentEditor: what the form designer asks of the component under the mouse: its verbs (the
// top of its context menu) and the double-click (Edit). TDefaultEditor, the editor of every class
// without one of its own, answers a double-click by offering the component's properties, one by
// one, to EditProperty until that asks it to stop.
#pragma once

#include <string>

#include "rtl/component.h"

class TDesigner;
class TPropertyEditor;

class TComponentEditor : public TObject {
  KEL_CLASS
 public:
  TComponentEditor(TComponent* AComponent, TDesigner* ADesigner) : FComponent(AComponent), FDesigner(ADesigner) {}

  // The double-click; the base runs the first verb when there is one.
  virtual void Edit();
  virtual void ExecuteVerb(int Index);
  // The verb's menu text; empty for an index without one.
  virtual std::string GetVerb(int Index);
  virtual int GetVerbCount();

  // The edited component; null once it is gone (a verb may delete it).
  TComponent* Component() const { return FComponent; }
  TDesigner* GetDesigner() const { return FDesigner; }

 private:
  TComponentRef<TComponent> FComponent;
  TDesigner* FDesigner;
};

class TDefaultEditor : public TComponentEditor {
  KEL_CLASS
 public:
  using TComponentEditor::TComponentEditor;
  // Offers every published property of the component, in its class's order, each through the
  // property editor the registry gives it, to EditProperty with a continue flag that starts
  // true, and stops as soon as the flag is false.
  void Edit() override;

 protected:
  // The base passes every property over.
  virtual void EditProperty(TPropertyEditor& Prop, bool& Continue);
};
