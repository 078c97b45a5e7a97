// kel-desktop-show: shows one of the desktop dialogs on sample data with the real modal runner,
// for a person to try on a display, and prints what it answered and what it changed.
//
//   kel-desktop-show permissions | form-policy | controls
#include <iostream>
#include <string>

#include "core_interface/form_policy_dialog.h"
#include "core_interface/permissions_dialog.h"
#include "core_interface/security_manager.h"
#include "form_policy_trees.h"
#include "security_fixture.h"
#include "test_form.h"

namespace {

void PrintTree(const TTreeView& Tree) {
  for (int i = 0; i < Tree.Items().Count(); ++i) {
    const TTreeNode* n = Tree.Items()[i];
    std::cout << std::string(static_cast<std::size_t>(n->Level()) * 2, ' ') << n->Text() << " [image "
              << n->ImageIndex() << "]\n";
  }
}

int ShowPermissions() {
  TSecurityFixture db({.Permissions = {{"SecurityAdmin"}, {"Reports"}, {"HideSalary", "edSalary,lbSalary", "TMainForm", 1}}});
  db.OpenAll();
  auto dialog = MakeForm<TfrmPermissionsDlg>();
  dialog->SetSecurityManager(db.Manager);
  std::cout << "modal result " << dialog->ShowModal() << "\npermission table:\n";
  for (const TTextRow& row : db.Query("SELECT Permission, FormName, coalesce(Items, ''), coalesce(Action, '') FROM permissions"))
    std::cout << "  " << row[0] << " | " << row[1] << " | " << row[2] << " | " << row[3] << "\n";
  return 0;
}

int ShowFormPolicy() {
  auto dialog = MakeForm<TfrmFormPolicy>();
  AddClassNode(*dialog, "TButton", 3, {"btSave", "btCancel"});
  AddClassNode(*dialog, "TEdit", 2, {"edName", "edSalary"});
  AddClassNode(*dialog, "TLabel", 1, {"lbName", "lbSalary"});
  AddPolicyNode(*dialog, "HideSalary", 1, {"edSalary", "lbSalary"});
  dialog->tvComponents->FullExpand();
  dialog->tvPolicies->FullExpand();
  dialog->tvComponents->SetSelected(dialog->tvComponents->Items().GetFirstNode());
  std::cout << "modal result " << dialog->ShowModal() << "\npolicy tree:\n";
  PrintTree(*dialog->tvPolicies);
  return 0;
}

int ShowControls() {
  auto form = MakeForm<TDesktopTestForm>();
  form->tvTree->Items().AddChild(form->tvTree->Items().Add(nullptr, "parent"), "child");
  form->tvTree->FullExpand();
  std::cout << "modal result " << form->ShowModal() << "\n";
  for (const std::string& ran : form->Ran) std::cout << "  " << ran << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "";
  try {
    if (which == "permissions") return ShowPermissions();
    if (which == "form-policy") return ShowFormPolicy();
    if (which == "controls") return ShowControls();
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::cerr << "usage: kel-desktop-show permissions | form-policy | controls\n";
  return 2;
}
