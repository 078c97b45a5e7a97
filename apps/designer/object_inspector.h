// The object inspector: the published properties of the selection in name order (a nested
// object's under its row), each edited through its property editor: a drop-down of the editor's
// values (sorted when it asks), a "..." button that calls its Edit when it has the dialog
// attribute, a text box otherwise. A value is shown only when the editor's AllEqual says so. A
// typed value goes to the editor's SetValue; an error is shown in a message box. A single selected
// component's Name comes first.
#pragma once

#include <QTreeWidget>
#include <vector>

class TComponent;
class TDesignForm;
class TDesignHost;

class TObjectInspector : public QTreeWidget {
 public:
  explicit TObjectInspector(TDesignHost& Host, QWidget* Parent = nullptr);
  // Shows the selection of the form (null: nothing).
  void Show(TDesignForm* Form, const std::vector<TComponent*>& Selection);
  // The value widget of the row at that property path, or null.
  QWidget* EditorOf(const QString& Path) const;

 private:
  void Apply(const std::string& Path, const std::string& Value);
  void EditDialog(const std::string& Path);
  // The first row: the name of a single selected component.
  void AddNameRow();
  void Rebuild();

  TDesignHost& FHost;
  TDesignForm* FForm = nullptr;
  std::vector<TComponent*> FSelection;
};
