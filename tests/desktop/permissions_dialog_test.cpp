// The permissions dialog through the scripted runner, on a real SQLite permission table.
#include <gtest/gtest.h>

#include "core_interface/permissions_dialog.h"
#include "core_interface/security_manager.h"
#include "desktop/modal_runner.h"
#include "security_fixture.h"
#include "temp_database.h"

namespace {

class PermissionsDialog : public ::testing::Test {
 protected:
  PermissionsDialog()
      : Db({.Permissions = {{"SecurityAdmin"}, {"Reports"}, {"HideSalary", "edSalary,lbSalary", "TMainForm", 1}}}) {
    Db.OpenAll();
    Dialog->SetSecurityManager(Db.Manager);
  }

  // Shows the dialog; Script acts as the user and the dialog is then closed with its button.
  TModalResult Show(const std::function<void(TfrmPermissionsDlg&)>& Script) {
    TScopedModalRunner runner([&](TForm& f) {
      Script(static_cast<TfrmPermissionsDlg&>(f));
      ClickButton(f, "btClose");
      return f.ModalResult();
    });
    return Dialog->ShowModal();
  }

  void Select(const std::string& Name) {
    for (TTreeNode* n = Dialog->tvPermissions->Items().GetFirstNode(); n != nullptr; n = n->getNextSibling())
      if (n->Text() == Name) return Dialog->tvPermissions->SetSelected(n);
    FAIL() << Name << " is not listed";
  }

  std::vector<TTextRow> Table() const {
    return Db.Query("SELECT Permission, FormName, coalesce(Items, ''), coalesce(Action, '') FROM permissions ORDER BY rowid");
  }
  std::string Listed() const {
    std::string out;
    for (TTreeNode* n = Dialog->tvPermissions->Items().GetFirstNode(); n != nullptr; n = n->getNextSibling())
      out += (out.empty() ? "" : " | ") + n->Text();
    return out;
  }

  TSecurityFixture Db;
  std::unique_ptr<TfrmPermissionsDlg> Dialog = MakeForm<TfrmPermissionsDlg>();
};

TEST_F(PermissionsDialog, ListsEveryRowWithTheDetailsOfFormPolicies) {
  EXPECT_EQ(Show([](TfrmPermissionsDlg&) {}), mrOk);
  EXPECT_EQ(Listed(), "SecurityAdmin | Reports | HideSalary");
  TTreeNode* policy = Dialog->tvPermissions->Items().GetFirstNode()->getNextSibling()->getNextSibling();
  ASSERT_EQ(policy->Count(), 3);
  EXPECT_EQ(policy->Item(0)->Text(), "Form: TMainForm");
  EXPECT_EQ(policy->Item(1)->Text(), "Type: Show/Hide");
  EXPECT_EQ(policy->Item(2)->Text(), "Components: edSalary, lbSalary");
  EXPECT_EQ(policy->ImageIndex(), 1);
  EXPECT_EQ(Dialog->tvPermissions->Items().GetFirstNode()->ImageIndex(), 0);
  EXPECT_FALSE(Dialog->tvPermissions->Items().GetFirstNode()->HasChildren());
}

TEST_F(PermissionsDialog, AddRenameAndDeleteLandInTheTableAtOnce) {
  Show([&](TfrmPermissionsDlg& d) {
    d.edName->SetText("  Audit ");
    d.btAdd->Click();
    EXPECT_EQ(Table().back(), (TTextRow{"Audit", "", "", ""}));
    EXPECT_EQ(d.tvPermissions->Selected()->Text(), "Audit");

    Select("Reports");
    EXPECT_EQ(d.edName->Text(), "Reports");  // the selection fills the name in
    d.edName->SetText("Reporting");
    d.btRename->Click();
    EXPECT_EQ(Table()[1], (TTextRow{"Reporting", "", "", "0"}));

    Select("SecurityAdmin");
    d.btDelete->Click();
    EXPECT_EQ(d.lbMessage->Caption, "");
  });
  EXPECT_EQ(Table(), (std::vector<TTextRow>{{"Reporting", "", "", "0"},
                                            {"HideSalary", "TMainForm", "edSalary,lbSalary", "1"},
                                            {"Audit", "", "", ""}}));
  EXPECT_EQ(Listed(), "Reporting | HideSalary | Audit");
  EXPECT_EQ(Db.Permissions->State(), dsBrowse);
}

TEST_F(PermissionsDialog, RefusedNamesAreExplainedAndChangeNothing) {
  const auto before = Table();
  struct Case {
    const char* Select;  // empty: nothing selected
    const char* Name;
    bool Rename;
    const char* Message;
  };
  for (const Case& c : {Case{"", "securityADMIN", false, "The permission 'securityADMIN' already exists."},
                        Case{"", "   ", false, "Type a name for the permission."},
                        Case{"Reports", "SECURITYADMIN", true, "The permission 'SECURITYADMIN' already exists."},
                        Case{"Reports", "", true, "Type a name for the permission."},
                        Case{"", "Anything", true, "Select the permission to rename."}}) {
    Show([&](TfrmPermissionsDlg& d) {
      if (*c.Select) Select(c.Select);
      d.edName->SetText(c.Name);
      (c.Rename ? d.btRename : d.btAdd)->Click();
      EXPECT_EQ(d.lbMessage->Caption, c.Message) << c.Name;
    });
    EXPECT_EQ(Table(), before) << c.Name;
  }
}

TEST_F(PermissionsDialog, AnErrorOfTheDataLayerIsShownAndTheDataSetLeftBrowsing) {
  Db.Query("CREATE TRIGGER refuse_insert BEFORE INSERT ON permissions BEGIN SELECT RAISE(ABORT, 'refused'); END");
  Db.Query("CREATE TRIGGER refuse_update BEFORE UPDATE ON permissions BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const auto before = Table();
  Show([&](TfrmPermissionsDlg& d) {
    d.edName->SetText("Audit");
    d.btAdd->Click();
    EXPECT_NE(d.lbMessage->Caption, "");
    EXPECT_EQ(Db.Permissions->State(), dsBrowse);

    Select("Reports");
    d.edName->SetText("Reporting");
    d.btRename->Click();
    EXPECT_NE(d.lbMessage->Caption, "");
    EXPECT_EQ(Db.Permissions->State(), dsBrowse);
    EXPECT_EQ(Listed(), "SecurityAdmin | Reports | HideSalary");
  });
  EXPECT_EQ(Table(), before);
  // Once the table takes writes again, the same data set works on.
  Db.Query("DROP TRIGGER refuse_insert");
  Show([&](TfrmPermissionsDlg& d) {
    d.edName->SetText("Audit");
    d.btAdd->Click();
  });
  EXPECT_EQ(Table().back()[0], "Audit");
}

TEST(PermissionsDialogAlone, AHandlerThatRaisesLeavesTheDialogFreedAndTheDataSetsAsTheyWere) {
  auto db = std::make_unique<TSecurityFixture>(TSecurityRows{.Permissions = {{"SecurityAdmin"}, {"Reports"}}});
  db->Permissions->Open();  // the others stay closed
  const auto rows = db->Query("SELECT * FROM permissions");
  TComponentRef<TForm> shown;
  {
    auto dialog = MakeForm<TfrmPermissionsDlg>();
    dialog->SetSecurityManager(db->Manager);
    shown = dialog.get();
    TScopedModalRunner runner([](TForm& f) {
      auto& d = static_cast<TfrmPermissionsDlg&>(f);
      d.edName->SetText("Audit");
      d.tvPermissions->OnChange = [](TObject*, TTreeNode*) { throw Exception("The handler failed"); };
      d.tvPermissions->SetSelected(d.tvPermissions->Items().GetFirstNode());
      return mrOk;
    });
    EXPECT_THROW(dialog->ShowModal(), Exception);
  }
  EXPECT_EQ(shown.Get(), nullptr);
  EXPECT_EQ(db->Permissions->State(), dsBrowse);
  for (TDataSet* closed : std::initializer_list<TDataSet*>{db->Users, db->UserPermissions, db->Groups,
                                                             db->GroupPermissions, db->GroupMembers})
    EXPECT_FALSE(closed->Active()) << closed->Name();
  EXPECT_EQ(db->Query("SELECT * FROM permissions"), rows);
  db.reset();  // the freed dialog left no reference behind in the manager
}

TEST(PermissionsDialogAlone, ARowDeletedByAnotherConnectionIsReportedNotGuessed) {
  TTempDatabase file;
  TSecurityFixture db({.Permissions = {{"SecurityAdmin"}, {"Reports"}}}, file.Path());
  TSecurityFixture other({}, file.Path());
  db.OpenAll();
  auto dialog = MakeForm<TfrmPermissionsDlg>();
  dialog->SetSecurityManager(db.Manager);
  TScopedModalRunner runner([&](TForm&) {
    dialog->tvPermissions->SetSelected(dialog->tvPermissions->Items()[1]);
    other.Query("DELETE FROM permissions WHERE Permission = 'Reports'");
    dialog->btDelete->Click();
    EXPECT_EQ(dialog->lbMessage->Caption, "The permission 'Reports' is no longer stored.");
    EXPECT_EQ(dialog->tvPermissions->Items().Count(), 1);
    return mrOk;
  });
  dialog->ShowModal();
  EXPECT_EQ(db.Query("SELECT Permission FROM permissions"), (std::vector<TTextRow>{{"SecurityAdmin"}}));
}

TEST(PermissionsDialogAlone, WithoutASecurityManagerItSaysSo) {
  auto dialog = MakeForm<TfrmPermissionsDlg>();
  TScopedModalRunner runner([](TForm& f) {
    auto& d = static_cast<TfrmPermissionsDlg&>(f);
    EXPECT_EQ(d.lbMessage->Caption, "You must specify a Security Controller");
    d.edName->SetText("Audit");
    d.btAdd->Click();
    EXPECT_EQ(d.lbMessage->Caption, "You must specify a Security Controller");
    d.btClose->Click();
    return f.ModalResult();
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
}

TEST(PermissionsDialogAlone, ForgetsASecurityManagerThatGoes) {
  auto dialog = MakeForm<TfrmPermissionsDlg>();
  {
    TSecurityFixture db;
    dialog->SetSecurityManager(db.Manager);
    EXPECT_EQ(dialog->SecurityManager(), db.Manager);
  }
  EXPECT_EQ(dialog->SecurityManager(), nullptr);
}

}  // namespace
