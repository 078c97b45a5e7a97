#include "form_policy_fixture.h"

#include "desktop/button.h"
#include "desktop/label.h"

const TClassInfo& TTabOnly::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TTabOnly>("TTabOnly", &TComponent::StaticClassInfo()).Prop("TabVisible", &TTabOnly::TabVisible).Build();
  return info;
}

std::vector<std::string> Outline(const TTreeView& Tree) {
  std::vector<std::string> lines;
  const TTreeNodes& nodes = Tree.Items();
  for (int i = 0; i < nodes.Count(); ++i) {
    const TTreeNode* node = nodes.GetNodeFromIndex(i);
    std::string text = node->Text();
    for (const TTreeNode* p = node->Parent(); p != nullptr; p = p->Parent()) text = p->Text() + "/" + text;
    lines.push_back(text + "#" + std::to_string(node->ImageIndex()) + "/" + std::to_string(node->SelectedIndex()));
  }
  return lines;
}

namespace {
template <class T>
T* Named(TComponent& Owner, const std::string& Name) {
  auto* c = new T(&Owner);
  if (!Name.empty()) c->SetName(Name);
  return c;
}
}  // namespace

TFormPolicyFixture::TFormPolicyFixture(const TSecurityRows& Rows) : Db(Rows), Form(std::make_unique<TComponent>(nullptr)) {
  Permissions = RecordSecurityTables(Db, Log).back();
  Form->SetName("frmOrders");
  // In the form's order: a label, a button, a second label, one publishing TabVisible only, a
  // label without a name, and the form policy (which publishes none of the three).
  Named<TLabel>(*Form, "Label1");
  Named<TButton>(*Form, "Button1");
  Named<TLabel>(*Form, "Label2");
  Named<TTabOnly>(*Form, "Tabbed");
  Named<TLabel>(*Form, "");
  FormPolicy1 = Named<TkelFormPolicy>(*Form, "FormPolicy1");
  FormPolicy1->SetSecurityManager(Db.Manager);
}

std::vector<std::string> TFormPolicyFixture::StoredPolicies(const std::string& FormName) const {
  std::vector<std::string> rows;
  for (const TTextRow& row :
       Db.Query("SELECT Permission, Items, Action FROM Permissions WHERE FormName = '" + FormName + "' ORDER BY rowid"))
    rows.push_back(row[0] + "|" + row[1] + "|" + row[2]);
  return rows;
}

TScopedModalRunner PolicyDialogRunner(std::vector<TShownPolicyDialog>& Shown, const TDataSet& Permissions,
                                      std::function<void(TfrmFormPolicy&)> Act, TModalResult Result) {
  return TScopedModalRunner([&Shown, &Permissions, Act, Result](TForm& Form) {
    auto& dialog = dynamic_cast<TfrmFormPolicy&>(Form);
    TTreeNode* selected = dialog.tvComponents->Selected();
    Shown.push_back({Outline(*dialog.tvComponents), selected != nullptr ? selected->Text() : "",
                     Outline(*dialog.tvPolicies), Permissions.Active()});
    if (Act) Act(dialog);
    return Result;
  });
}
