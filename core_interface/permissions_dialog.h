// TfrmPermissionsDlg: the desktop dialog on a security manager's permission table. It lists the
// rows (a permission's name; for a form policy also its form, type and components) and adds,
// renames and deletes permissions, each change posted to the permission data set at once through
// the binding. A refused name or an error of the data layer is shown in the dialog; the data set
// is then left browsing with nothing half-written. Layout: resources/desktop/TfrmPermissionsDlg.dfm.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core_interface/security_manager.h"
#include "desktop/button.h"
#include "desktop/edit.h"
#include "desktop/form.h"
#include "desktop/label.h"
#include "desktop/tree_view.h"

class TDataSet;

class TfrmPermissionsDlg : public TForm {
  KEL_CLASS
 public:
  explicit TfrmPermissionsDlg(TComponent* AOwner) : TForm(AOwner) {}

  // Not owned. The list is read from its permission data set when the dialog is shown (the data
  // set is opened when it is closed; whoever shows the dialog puts its open state back).
  TkelSecurityManager* SecurityManager() const { return FSecurityManager; }
  void SetSecurityManager(TkelSecurityManager* Value) { FSecurityManager = Value; }

  // The layout's controls. tvPermissions has one top-level node per row, in row order, whose text
  // is the permission's name; a policy's node has the children "Form: ...", "Type: ..." and
  // "Components: ...".
  TLabel* lbPermissions = nullptr;
  TTreeView* tvPermissions = nullptr;
  TLabel* lbName = nullptr;
  TEdit* edName = nullptr;
  TButton* btAdd = nullptr;
  TButton* btRename = nullptr;
  TButton* btDelete = nullptr;
  TLabel* lbMessage = nullptr;  // why the last action was refused or failed; empty after success
  TImageList* ilPermissions = nullptr;
  TButton* btClose = nullptr;

  void FormShow(TObject* Sender);
  void tvPermissionsChange(TObject* Sender, TTreeNode* Node);
  // Adds a plain permission named as edName says.
  void btAddClick(TObject* Sender);
  // Gives the selected row the name in edName.
  void btRenameClick(TObject* Sender);
  void btDeleteClick(TObject* Sender);

 private:
  // A row of the permission table as listed: its key (the name within its form).
  struct TRowKey {
    std::string Name;
    std::string FormName;  // empty: a plain permission
  };
  // Reads the rows into the tree again, selecting the row of Select when there is one.
  void Refill(const TRowKey* Select = nullptr);
  // Runs a change of the table: a refusal or an error is shown in lbMessage, a change left
  // half-done is cancelled, and the list is read again.
  void Change(const std::function<void()>& Action, const TRowKey* Select);
  // The row of the selected node (or of the policy a detail node is under); null when none.
  const TRowKey* SelectedRow() const;
  // Another listed row of that form has the name, ignoring the case of A to Z.
  bool NameTaken(const std::string& Name, const std::string& FormName, const TRowKey* Except) const;
  // Positions the permission data set on the row; raises when it is no longer stored.
  TDataSet& LocateRow(const TRowKey& Row) const;

  TComponentRef<TkelSecurityManager> FSecurityManager;
  std::vector<TRowKey> FRows;  // one per top-level node of tvPermissions, in the same order
};
