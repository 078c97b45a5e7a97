// The form-policy editors: the property editor of Policies (the dialog's two trees as filled, what
// OK stores and Cancel does not) and the component editor's verb "Edit Form Policy..." (its three
// checks, the permission data set kept open around the dialog, the POLICIES match that stops the
// offering).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_interface/security_manager.h"
#include "design/uIWFormPolicyDesignerProp.h"
#include "design/uIWSecuReg.h"
#include "designtime/registry.h"
#include "error_of.h"
#include "form_policy_fixture.h"
#include "form_policy_trees.h"

namespace {
const TSecurityRows kStored{.Permissions = {{"CanEdit", "Label1,Gone,Button1", "frmOrders", 1},
                                            {"Elsewhere", "Label1", "frmOther", 0}}};

class FormPolicyPropertyTest : public testing::Test {
 protected:
  TkelIWFormPolicyProperty Editor(std::vector<TPersistent*> Selection) {
    return TkelIWFormPolicyProperty(F.Designer, std::move(Selection), *GetPropInfo(*F.FormPolicy1, "Policies"));
  }
  TFormPolicyFixture F{kStored};
  std::vector<TShownPolicyDialog> Shown;
};

TEST_F(FormPolicyPropertyTest, DialogShowsTheFormsComponentsByClassSortedAndItsStoredPoliciesWithoutGoneComponents) {
  auto runner = PolicyDialogRunner(Shown, *F.Permissions, nullptr, mrCancel);
  Editor({F.FormPolicy1}).Edit();
  ASSERT_EQ(Shown.size(), 1u);
  // The unnamed label and the form policy are left out; the first listed class stays selected.
  EXPECT_EQ(Shown[0].Components, (std::vector<std::string>{"TButton#3/3", "TButton/Button1#-1/-1", "TLabel#1/1",
                                                           "TLabel/Label1#-1/-1", "TLabel/Label2#-1/-1", "TTabOnly#9/9",
                                                           "TTabOnly/Tabbed#-1/-1"}));
  EXPECT_EQ(Shown[0].SelectedComponent, "TLabel");
  EXPECT_EQ(Shown[0].Policies,
            (std::vector<std::string>{"CanEdit#1/1", "CanEdit/Label1#4/4", "CanEdit/Button1#4/4"}));
}

TEST_F(FormPolicyPropertyTest, CancelStoresNothingAndLeavesTheDesignerUntold) {
  auto runner = PolicyDialogRunner(Shown, *F.Permissions, [](TfrmFormPolicy& D) { AddPolicyNode(D, "New", 0, {}); },
                                   mrCancel);
  Editor({F.FormPolicy1}).Edit();
  EXPECT_EQ(F.StoredPolicies("frmOrders"), std::vector<std::string>{"CanEdit|Label1,Gone,Button1|1"});
  EXPECT_FALSE(F.Designer.IsModified());
  // Any answer but OK counts as Cancel.
  auto other = PolicyDialogRunner(Shown, *F.Permissions, [](TfrmFormPolicy& D) { AddPolicyNode(D, "New", 0, {}); },
                                  mrYes);
  Editor({F.FormPolicy1}).Edit();
  EXPECT_EQ(F.StoredPolicies("frmOrders").size(), 1u);
}

// The inspector's button leaves the permission data set open or closed as it found it, whatever
// the dialog answers.
TEST_F(FormPolicyPropertyTest, EditLeavesThePermissionDataSetAsItFoundIt) {
  for (const bool open : {false, true})
    for (const TModalResult answer : {mrCancel, mrOk}) {
      SCOPED_TRACE(std::string(open ? "open" : "closed") + (answer == mrOk ? ", OK" : ", Cancel"));
      if (open) F.Permissions->Open();
      else F.Permissions->Close();
      auto runner = PolicyDialogRunner(Shown, *F.Permissions, nullptr, answer);
      Editor({F.FormPolicy1}).Edit();
      EXPECT_EQ(F.Permissions->Active(), open);
    }
  EXPECT_EQ(Shown.size(), 4u);
}

TEST_F(FormPolicyPropertyTest, OkRebuildsTheCollectionFromThePolicyTreeAndStoresEachPolicyUnderTheFormsName) {
  auto runner = PolicyDialogRunner(Shown, *F.Permissions,
                                   [](TfrmFormPolicy& D) {
                                     AddPolicyNode(D, "Empty", 3, {});
                                     AddPolicyNode(D, "Three", 2, {"a", "b", "c"});
                                   },
                                   mrOk);
  Editor({F.FormPolicy1}).Edit();
  EXPECT_EQ(F.StoredPolicies("frmOrders"),
            (std::vector<std::string>{"CanEdit|Label1,Button1|1", "Empty||3", "Three|a,b,c|2"}));
  EXPECT_EQ(F.StoredPolicies("frmOther"), std::vector<std::string>{"Elsewhere|Label1|0"});
  TkelPolicy& policies = *F.FormPolicy1->Policies();
  ASSERT_EQ(policies.Count(), 3);
  EXPECT_EQ(policies.Items(0)->Components()->Items(), (std::vector<std::string>{"Label1", "Button1"}));
  EXPECT_EQ(policies.Items(1)->Components()->Count(), 0);
  EXPECT_EQ(policies.Items(2)->PolicyName(), "Three");
  EXPECT_EQ(policies.Items(2)->PolicyType(), 2);
  EXPECT_EQ(policies.Items(2)->Components()->Items(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(F.Designer.IsModified());
}

TEST_F(FormPolicyPropertyTest, AStoreThatFailsRestoresThePermissionDataSetAndLeavesTheDesignerUntold) {
  F.Permissions->Close();
  TkelPermissionBindary& binding = *F.Db.Manager->PermissionBindary();
  auto runner = PolicyDialogRunner(Shown, *F.Permissions,
                                   [&](TfrmFormPolicy&) {
                                     F.Permissions->Close();  // as if nothing had opened it
                                     binding.SetItemField("NoSuchColumn");
                                   },
                                   mrOk);
  EXPECT_EQ(ErrorOf([&] { Editor({F.FormPolicy1}).Edit(); }), "Field 'NoSuchColumn' not found");
  EXPECT_FALSE(F.Permissions->Active());
  EXPECT_FALSE(F.Designer.IsModified());
}

TEST_F(FormPolicyPropertyTest, ValueAttributesAndSeveralSelectedFormPolicies) {
  TkelFormPolicy other(nullptr);
  TkelIWFormPolicyProperty editor = Editor({F.FormPolicy1, &other});
  EXPECT_EQ(editor.GetValue(), "(TkelPolicy)");
  EXPECT_TRUE(editor.AllEqual());
  EXPECT_EQ(editor.GetAttributes(), (TPropertyAttributes{paMultiSelect, paDialog, paRevertable}));
  editor.SetValue("typed");
  EXPECT_EQ(editor.GetValue(), "(TkelPolicy)");
  // Edit works on the first one's collection.
  auto runner = PolicyDialogRunner(Shown, *F.Permissions, nullptr, mrCancel);
  editor.Edit();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].Policies.front(), "CanEdit#1/1");
  EXPECT_EQ(F.FormPolicy1->Policies()->Count(), 1);
}

TEST_F(FormPolicyPropertyTest, WithoutASecurityManagerTheInspectorsButtonRefusesWithTheVerbsMessage) {
  F.FormPolicy1->SetSecurityManager(nullptr);
  auto runner = PolicyDialogRunner(Shown, *F.Permissions, nullptr, mrOk);
  EXPECT_EQ(ErrorOf([&] { Editor({F.FormPolicy1}).Edit(); }), "You must specify a SecurityManager.");
  EXPECT_TRUE(Shown.empty());
}

TEST(ClassImageTest, ClassNamesInAnyCaseGiveTheirImageCodes) {
  TDesigner designer(nullptr);
  TkelFormPolicy policy(nullptr);
  TkelIWFormPolicyProperty editor(designer, {&policy}, *GetPropInfo(policy, "Policies"));
  const std::pair<const char*, int> cases[] = {
      {"TLabel", 1},    {"tdbtext", 1},      {"TEdit", 2},        {"TDBEdit", 2},   {"TButton", 3},
      {"TBitBtn", 3},   {"TCheckBox", 4},    {"TDBCheckBox", 4},  {"TRadioButton", 5}, {"TMenuItem", 6},
      {"TListBox", 7},  {"TDBListBox", 7},   {"TMemo", 8},        {"TDBMemo", 8},   {"TTreeView", 9},
      {"", 9},
  };
  for (const auto& [name, code] : cases) EXPECT_EQ(editor.GetClassImage(name), code) << name;
}

// Records the properties it is offered before the form-policy editor's own choice.
class TOfferedEditor : public TkelFormPolicyEditor {
 public:
  using TkelFormPolicyEditor::TkelFormPolicyEditor;
  std::vector<std::string> Offered;

 protected:
  void EditProperty(TPropertyEditor& Prop, bool& Continue) override {
    Offered.push_back(Prop.GetName());
    TkelFormPolicyEditor::EditProperty(Prop, Continue);
  }
};

// The verb reaches the Policies editor through the host's registry, as Register filled it.
class FormPolicyEditorTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearRegistrations();
    Register();
  }
  void TearDown() override { ClearRegistrations(); }

  TFormPolicyFixture F{kStored};
  TOfferedEditor Editor{F.FormPolicy1, &F.Designer};
  std::vector<TShownPolicyDialog> Shown;
};

TEST_F(FormPolicyEditorTest, OneVerbNamedEditFormPolicy) {
  EXPECT_EQ(Editor.GetVerbCount(), 1);
  EXPECT_EQ(Editor.GetVerb(0), "Edit Form Policy...");
  EXPECT_EQ(Editor.GetVerb(1), "");
}

TEST_F(FormPolicyEditorTest, ChecksReportTheFirstMissingLinkBeforeAnythingOpens) {
  struct Case {
    const char* Message;
    std::function<void(TFormPolicyFixture&)> Break;
  } cases[] = {
      // Both the manager and (on it) the data source missing: only the first is reported.
      {"You must specify a SecurityManager.",
       [](TFormPolicyFixture& f) {
         f.Db.Manager->PermissionBindary()->SetDataSource(nullptr);
         f.FormPolicy1->SetSecurityManager(nullptr);
       }},
      {"You must specify a DataSource for the SecurityManager's PermissionBindary.",
       [](TFormPolicyFixture& f) { f.Db.Manager->PermissionBindary()->SetDataSource(nullptr); }},
      {"You must specify a DataSet for the DataSource of the SecurityManager's PermissionBindary.",
       [](TFormPolicyFixture& f) { f.Db.dsPermissions->SetDataSet(nullptr); }},
  };
  auto runner = PolicyDialogRunner(Shown, *F.Permissions, nullptr, mrOk);
  for (const Case& c : cases) {
    TFormPolicyFixture f{kStored};
    c.Break(f);
    TkelFormPolicyEditor editor{f.FormPolicy1, &f.Designer};
    for (int index : {0, 1}) EXPECT_EQ(ErrorOf([&] { editor.ExecuteVerb(index); }), c.Message);
    EXPECT_TRUE(f.Log.empty()) << c.Message;
    EXPECT_FALSE(f.Designer.IsModified());
  }
  EXPECT_TRUE(Shown.empty());
}

TEST_F(FormPolicyEditorTest, PermissionDataSetIsOpenThroughTheDialogAndItsSavingAndAsBeforeAfterwards) {
  auto runner = PolicyDialogRunner(Shown, *F.Permissions, [](TfrmFormPolicy& D) { AddPolicyNode(D, "New", 0, {"Label2"}); },
                                   mrOk);
  Editor.ExecuteVerb(0);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_TRUE(Shown[0].PermissionsOpen);
  EXPECT_EQ(F.Log, (std::vector<std::string>{"open tblPermissions", "close tblPermissions"}));
  EXPECT_EQ(F.StoredPolicies("frmOrders"), (std::vector<std::string>{"CanEdit|Label1,Button1|1", "New|Label2|0"}));
  EXPECT_TRUE(F.Designer.IsModified());
  // Only the Policies property was edited: the offering stopped there, before Version.
  EXPECT_EQ(Editor.Offered, (std::vector<std::string>{"Tag", "SecurityManager", "Policies"}));

  F.Log.clear();
  F.Permissions->Open();
  F.Log.clear();
  Editor.ExecuteVerb(0);
  EXPECT_TRUE(F.Permissions->Active());
  EXPECT_TRUE(F.Log.empty());
}

TEST_F(FormPolicyEditorTest, AnotherIndexOpensAndClosesTheDataSetButEditsNothing) {
  auto runner = PolicyDialogRunner(Shown, *F.Permissions, nullptr, mrOk);
  Editor.ExecuteVerb(1);
  EXPECT_TRUE(Shown.empty());
  EXPECT_EQ(F.Log, (std::vector<std::string>{"open tblPermissions", "close tblPermissions"}));
  EXPECT_FALSE(F.Designer.IsModified());
}

TEST_F(FormPolicyEditorTest, AnErrorInTheDialogClosesTheDataSetAgainAndLeavesTheDesignerUntold) {
  TScopedModalRunner failing([](TForm&) -> TModalResult { throw Exception("the dialog failed"); });
  EXPECT_EQ(ErrorOf([&] { Editor.ExecuteVerb(0); }), "the dialog failed");
  EXPECT_FALSE(F.Permissions->Active());
  EXPECT_FALSE(F.Designer.IsModified());
}

TEST_F(FormPolicyEditorTest, DoubleClickEditsThePoliciesWithoutTheVerbsOpeningAndAnyOtherClassIsAnInvalidTypecast) {
  auto runner = PolicyDialogRunner(Shown, *F.Permissions, nullptr, mrCancel);
  Editor.Edit();
  EXPECT_EQ(Shown.size(), 1u);
  EXPECT_FALSE(F.Permissions->Active()) << "a cancelled double-click leaves the data set closed";
  EXPECT_EQ(Editor.Offered, (std::vector<std::string>{"Tag", "SecurityManager", "Policies"}));
  TkelFormPolicyEditor wrong(F.Db.Manager, &F.Designer);
  EXPECT_EQ(ErrorOf([&] { wrong.ExecuteVerb(0); }), "Invalid class typecast");
}
}  // namespace
