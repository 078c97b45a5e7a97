// The security manager's verb "Edit Permissions...": its twelve checks in order, the six data sets
// open while the permissions dialog is shown and each as before afterwards (closed ones closed in
// check order), errors that restore them and leave the designer untold, and the double-click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_interface/permissions_dialog.h"
#include "design/uIWSecuReg.h"
#include "designtime/designer.h"
#include "desktop/modal_runner.h"
#include "error_of.h"
#include "recording_table.h"

namespace {
class SecManEditorTest : public testing::Test {
 protected:
  // The permissions dialog as the scripted runner saw it: its manager and which sets were open.
  struct TShown {
    TkelSecurityManager* Manager = nullptr;
    std::vector<bool> Open;
  };

  std::vector<bool> OpenStates() const {
    std::vector<bool> open;
    for (TDataSet* d : Tables) open.push_back(d->Active());
    return open;
  }

  TSecurityFixture Db;
  std::vector<std::string> Log;
  std::vector<TDataSet*> Tables = RecordSecurityTables(Db, Log);
  TDesigner Designer{Db.Root.get()};
  TkelSecManEditor Editor{Db.Manager, &Designer};
  std::vector<TShown> Shown;
  TScopedModalRunner Runner{[this](TForm& Form) {
    auto& dialog = dynamic_cast<TfrmPermissionsDlg&>(Form);
    Shown.push_back({dialog.SecurityManager(), OpenStates()});
    dialog.btClose->Click();
    return dialog.ModalResult();
  }};
};

TEST_F(SecManEditorTest, OneVerbNamedEditPermissions) {
  EXPECT_EQ(Editor.GetVerbCount(), 1);
  EXPECT_EQ(Editor.GetVerb(0), "Edit Permissions...");
  EXPECT_EQ(Editor.GetVerb(1), "");
  EXPECT_EQ(Editor.GetVerb(-1), "");
}

TEST_F(SecManEditorTest, EachMissingDataSourceOrDataSetIsReportedInCheckOrderBeforeAnythingOpens) {
  const char* paths[] = {"UserBindary",
                         "UserBindary.UserPermissions",
                         "GroupBindary",
                         "GroupBindary.GroupPermissions",
                         "GroupBindary.GroupMembershipBindary",
                         "PermissionBindary"};
  for (int check = 0; check < 12; ++check) {
    TSecurityFixture db;
    TkelBindary& binding = *db.Manager->Bindings()[static_cast<std::size_t>(check / 2)];
    const bool noDataSource = check % 2 == 0;
    if (noDataSource) {
      binding.SetDataSource(nullptr);
    } else {
      auto* empty = new TDataSource(db.Root.get());
      binding.SetDataSource(empty);
    }
    const std::string path = paths[check / 2];
    const std::string expected = noDataSource
                                     ? "You must specify a DataSource for the SecurityManager's " + path + "."
                                     : "You must specify a DataSet for the DataSource of the SecurityManager's " + path + ".";
    TDesigner designer(db.Root.get());
    TkelSecManEditor editor(db.Manager, &designer);
    for (int index : {0, 1}) {
      EXPECT_EQ(ErrorOf([&] { editor.ExecuteVerb(index); }), expected) << "check " << check + 1;
    }
    // The double-click runs the same checks first.
    EXPECT_EQ(ErrorOf([&] { editor.Edit(); }), expected) << "check " << check + 1;
    EXPECT_FALSE(db.Users->Active() || db.Permissions->Active() || db.GroupMembers->Active());
    EXPECT_FALSE(designer.IsModified());
  }
  EXPECT_TRUE(Shown.empty());
}

TEST_F(SecManEditorTest, TwoBindingsWithoutADataSourceReportOnlyTheFirst) {
  Db.Manager->PermissionBindary()->SetDataSource(nullptr);
  Db.Manager->UserBindary()->UserPermissions()->SetDataSource(nullptr);
  EXPECT_EQ(ErrorOf([&] { Editor.ExecuteVerb(0); }),
            "You must specify a DataSource for the SecurityManager's UserBindary.UserPermissions.");
  EXPECT_TRUE(Shown.empty());
}

TEST_F(SecManEditorTest, DataSetsAreOpenWhileTheDialogShowsAndAsBeforeAfterwards) {
  struct Case {
    const char* Name;
    std::vector<bool> Before;
    std::vector<std::string> Closed;  // in order
  } cases[] = {
      {"all closed",
       {false, false, false, false, false, false},
       {"close tblUsers", "close tblUserPermissions", "close tblGroups", "close tblGroupPermissions",
        "close tblGroupMembers", "close tblPermissions"}},
      {"all open", {true, true, true, true, true, true}, {}},
      {"only permissions open",
       {false, false, false, false, false, true},
       {"close tblUsers", "close tblUserPermissions", "close tblGroups", "close tblGroupPermissions",
        "close tblGroupMembers"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (std::size_t i = 0; i < Tables.size(); ++i) Tables[i]->SetActive(c.Before[i]);
    Shown.clear();
    Log.clear();
    Designer.ClearModified();
    Editor.ExecuteVerb(0);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Manager, Db.Manager);
    EXPECT_EQ(Shown[0].Open, std::vector<bool>(6, true));
    EXPECT_EQ(OpenStates(), c.Before);
    std::vector<std::string> closed;
    for (const std::string& entry : Log)
      if (entry.starts_with("close")) closed.push_back(entry);
    EXPECT_EQ(closed, c.Closed);
    EXPECT_TRUE(Designer.IsModified());
  }
}

TEST_F(SecManEditorTest, AnErrorInTheDialogRestoresTheDataSetsAndLeavesTheDesignerUntold) {
  Tables[5]->Open();
  TScopedModalRunner failing([](TForm&) -> TModalResult { throw Exception("the dialog failed"); });
  EXPECT_EQ(ErrorOf([&] { Editor.ExecuteVerb(0); }), "the dialog failed");
  EXPECT_EQ(OpenStates(), (std::vector<bool>{false, false, false, false, false, true}));
  EXPECT_FALSE(Designer.IsModified());
}

TEST_F(SecManEditorTest, ADataSetThatCannotOpenClosesTheOnesOpenedBeforeIt) {
  dynamic_cast<TSQLiteTable*>(Tables[3])->SetTableName("NoSuchTable");
  EXPECT_NE(ErrorOf([&] { Editor.ExecuteVerb(0); }), "");
  EXPECT_EQ(OpenStates(), std::vector<bool>(6, false));
  EXPECT_TRUE(Shown.empty());
  EXPECT_FALSE(Designer.IsModified());
}

TEST_F(SecManEditorTest, AnotherIndexChecksOnlyAndTheDoubleClickShowsWithoutTellingTheDesigner) {
  Editor.ExecuteVerb(1);
  EXPECT_TRUE(Shown.empty());
  EXPECT_TRUE(Log.empty());
  Editor.Edit();
  EXPECT_EQ(Shown.size(), 1u);
  EXPECT_EQ(OpenStates(), std::vector<bool>(6, false));
  EXPECT_FALSE(Designer.IsModified());
}

TEST_F(SecManEditorTest, AnyOtherComponentIsAnInvalidTypecast) {
  TkelSecManEditor wrong(Db.Connection, &Designer);
  EXPECT_EQ(ErrorOf([&] { wrong.ExecuteVerb(0); }), "Invalid class typecast");
}
}  // namespace
