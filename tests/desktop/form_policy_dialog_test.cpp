// The form-policy dialog's own editing of its policy tree, through the scripted runner.
#include <gtest/gtest.h>

#include "core_interface/form_policy_dialog.h"
#include "desktop/modal_runner.h"
#include "form_policy_trees.h"

namespace {

// "Name[image]{child[image] ...}" for each top-level node.
std::string Describe(const TTreeView& Tree) {
  std::string out;
  for (TTreeNode* n = Tree.Items().GetFirstNode(); n != nullptr; n = n->getNextSibling()) {
    out += (out.empty() ? "" : " ") + n->Text() + "[" + std::to_string(n->ImageIndex()) + "]";
    if (n->SelectedIndex() != n->ImageIndex()) out += "(selected image " + std::to_string(n->SelectedIndex()) + ")";
    if (!n->HasChildren()) continue;
    out += "{";
    for (TTreeNode* c = n->getFirstChild(); c != nullptr; c = c->getNextSibling())
      out += (c == n->getFirstChild() ? "" : " ") + c->Text() + "[" + std::to_string(c->ImageIndex()) + "]";
    out += "}";
  }
  return out;
}

TTreeNode* Find(const TTreeView& Tree, const std::string& Text) {
  for (int i = 0; i < Tree.Items().Count(); ++i)
    if (Tree.Items()[i]->Text() == Text) return Tree.Items()[i];
  return nullptr;
}

class FormPolicyDialog : public ::testing::Test {
 protected:
  // Filled as its opener fills it: classes with their components, policies with theirs.
  FormPolicyDialog() {
    AddClassNode(*Dialog, "TButton", 3, {"btSave"});
    AddClassNode(*Dialog, "TEdit", 2, {"edSalary"});
    AddClassNode(*Dialog, "TLabel", 1, {"lbName", "lbSalary"});
    AddPolicyNode(*Dialog, "HideSalary", 1, {"edSalary"});
    AddPolicyNode(*Dialog, "ReadOnlyName", 3, {});
  }

  TModalResult Show(const std::function<void(TfrmFormPolicy&)>& Script, TButton* TfrmFormPolicy::*Close = &TfrmFormPolicy::btOK) {
    TScopedModalRunner runner([&](TForm& f) {
      auto& d = static_cast<TfrmFormPolicy&>(f);
      Script(d);
      (d.*Close)->Click();
      return f.ModalResult();
    });
    return Dialog->ShowModal();
  }

  std::unique_ptr<TfrmFormPolicy> Dialog = MakeForm<TfrmFormPolicy>();
};

TEST_F(FormPolicyDialog, TheLayoutGivesBothTreesTheirImages) {
  EXPECT_EQ(Dialog->tvComponents->Images(), Dialog->ilComponents);
  EXPECT_EQ(Dialog->tvPolicies->Images(), Dialog->ilPolicies);
  EXPECT_EQ(Dialog->ilComponents->Count(), 10);  // class codes 1 to 9 at their own indexes
  EXPECT_EQ(Dialog->ilPolicies->Count(), 5);     // type codes 0 to 3, and 4 for a component
  EXPECT_EQ(Dialog->rgPolicyType->Items()->Count(), 4);
}

TEST_F(FormPolicyDialog, AddingAPolicyGivesItTheChosenType) {
  EXPECT_EQ(Show([](TfrmFormPolicy& d) {
              d.edPolicyName->SetText("Audit");
              d.btAddPolicy->Click();  // no type chosen: enable/disable
              d.rgPolicyType->ClickItem(2);
              d.edPolicyName->SetText("Hidden");
              d.tvPolicies->SetSelected(nullptr);
              d.rgPolicyType->ClickItem(1);
              d.btAddPolicy->Click();
              EXPECT_EQ(d.tvPolicies->Selected()->Text(), "Hidden");
              EXPECT_EQ(d.edPolicyName->Text(), "");
            }),
            mrOk);
  EXPECT_EQ(Describe(*Dialog->tvPolicies), "HideSalary[1]{edSalary[4]} ReadOnlyName[3] Audit[2] Hidden[1]");
}

TEST_F(FormPolicyDialog, ANameThatExistsIgnoringCaseIsRefusedWithAMessage) {
  const std::string before = Describe(*Dialog->tvPolicies);
  Show([](TfrmFormPolicy& d) {
    d.edPolicyName->SetText("hidesalary");
    d.btAddPolicy->Click();
    EXPECT_EQ(d.lbMessage->Caption, "A policy named 'HideSalary' already exists.");
    d.edPolicyName->SetText(" ");
    d.btAddPolicy->Click();
    EXPECT_EQ(d.lbMessage->Caption, "Type a name for the policy.");
    d.edPolicyName->SetText("Hidesalary2");
    d.btAddPolicy->Click();
    EXPECT_EQ(d.lbMessage->Caption, "");
  });
  EXPECT_EQ(Describe(*Dialog->tvPolicies), before + " Hidesalary2[0]");
}

TEST_F(FormPolicyDialog, DeleteTakesTheSelectedComponentOrPolicy) {
  Show([](TfrmFormPolicy& d) {
    d.tvPolicies->SetSelected(Find(*d.tvPolicies, "edSalary"));
    d.btDelete->Click();
    d.tvPolicies->SetSelected(Find(*d.tvPolicies, "ReadOnlyName"));
    d.btDelete->Click();
    d.btDelete->Click();  // nothing selected any more: nothing happens
  });
  EXPECT_EQ(Describe(*Dialog->tvPolicies), "HideSalary[1]");
}

TEST_F(FormPolicyDialog, ChoosingATypeSetsTheSelectedPolicysImages) {
  Show([](TfrmFormPolicy& d) {
    d.tvPolicies->SetSelected(Find(*d.tvPolicies, "ReadOnlyName"));
    EXPECT_EQ(d.rgPolicyType->ItemIndex(), 3);  // the selection shows the policy's type
    d.rgPolicyType->ClickItem(0);
    d.tvPolicies->SetSelected(Find(*d.tvPolicies, "edSalary"));  // a component: its policy
    EXPECT_EQ(d.rgPolicyType->ItemIndex(), 1);
    d.rgPolicyType->ClickItem(2);
  });
  EXPECT_EQ(Describe(*Dialog->tvPolicies), "HideSalary[2]{edSalary[4]} ReadOnlyName[0]");
}

TEST_F(FormPolicyDialog, AddingComponentsPutsThemUnderTheSelectedPolicyOnce) {
  Show([](TfrmFormPolicy& d) {
    d.tvPolicies->SetSelected(Find(*d.tvPolicies, "ReadOnlyName"));
    d.tvComponents->SetSelected(Find(*d.tvComponents, "lbName"));
    d.btAddComponent->Click();
    d.btAddComponent->Click();
    d.tvComponents->SetSelected(Find(*d.tvComponents, "TLabel"));  // a class: all its components
    d.btAddComponent->Click();
    d.tvPolicies->SetSelected(Find(*d.tvPolicies, "edSalary"));
    d.tvComponents->SetSelected(Find(*d.tvComponents, "btSave"));
    d.btAddComponent->Click();
  });
  EXPECT_EQ(Describe(*Dialog->tvPolicies), "HideSalary[1]{edSalary[4] btSave[4]} ReadOnlyName[3]{lbName[4] lbSalary[4]}");
  EXPECT_TRUE(Find(*Dialog->tvPolicies, "ReadOnlyName")->Expanded());
  EXPECT_EQ(Find(*Dialog->tvPolicies, "lbName")->SelectedIndex(), 4);
}

TEST_F(FormPolicyDialog, AddingAComponentNeedsBothSelections) {
  const std::string before = Describe(*Dialog->tvPolicies);
  Show([](TfrmFormPolicy& d) {
    d.tvComponents->SetSelected(Find(*d.tvComponents, "lbName"));
    d.btAddComponent->Click();
    EXPECT_EQ(d.lbMessage->Caption, "Select a policy and a component.");
  });
  EXPECT_EQ(Describe(*Dialog->tvPolicies), before);
}

TEST_F(FormPolicyDialog, CancelAnswersTwoAndTheComponentTreeIsNeverChanged) {
  const std::string components = Describe(*Dialog->tvComponents);
  EXPECT_EQ(Show([](TfrmFormPolicy& d) {
              d.edPolicyName->SetText("Audit");
              d.btAddPolicy->Click();
            },
                 &TfrmFormPolicy::btCancel),
            mrCancel);
  EXPECT_EQ(Describe(*Dialog->tvComponents), components);
}

}  // namespace
