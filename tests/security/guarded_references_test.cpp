// A security manager referred to by components of another owner, destroyed while they refer to
// it: the security and change-password dialogs, the pages they opened, a form policy and the
// demo's main page all read it as gone, and what needs it says so instead of reaching a destroyed manager.
#include <gtest/gtest.h>

#include <functional>

#include "core_interface/form_policy.h"
#include "main_form.h"
#include "password/uIWChangePasswordDlg.h"
#include "password/uIWChangePasswordForm.h"
#include "sec_dlg_fixture.h"

namespace {
const TSecurityRows kRows{.Users = {{"admin", "pw"}},
                          .UserPermissions = {{"admin", "SecurityAdmin"}},
                          .Permissions = {{"SecurityAdmin"}}};
constexpr const char* kNoManager = "You must specify a Security Controller";

TEST(GuardedReferences, ManagerOwnedElsewhereDeletedUnderTheDialogsAndPages) {
  TSecurityFixture db(kRows);
  TIWTestSession session;
  ASSERT_TRUE(db.Manager->Login("admin", "pw"));
  TComponent elsewhere(nullptr);
  auto* securityDlg = Make<TkelIWSecurityDlg>(&elsewhere);
  auto* passwordDlg = Make<TkelIWChangePasswordDlg>(&elsewhere);
  auto* formPolicy = Make<TkelFormPolicy>(&elsewhere);
  securityDlg->SetSecurityManager(db.Manager);
  passwordDlg->SetSecurityManager(db.Manager);
  formPolicy->SetSecurityManager(db.Manager);
  auto* main = CreateForm<TMainForm>();
  main->SetSecurityManager(db.Manager);
  main->Show();
  securityDlg->Execute();
  auto* securityPage = As<TIWSecDlgForm>(session.ActiveForm());
  session.Render();
  passwordDlg->Execute();
  auto* passwordPage = As<TIWChangePasswordForm>(session.ActiveForm());

  delete db.Manager;
  EXPECT_EQ(securityDlg->SecurityManager(), nullptr);
  EXPECT_EQ(passwordDlg->SecurityManager(), nullptr);
  EXPECT_EQ(main->ChangePasswordDlg->SecurityManager(), nullptr);
  EXPECT_EQ(main->SecurityDlg->SecurityManager(), nullptr);
  EXPECT_EQ(passwordPage->SecurityManager(), nullptr);
  EXPECT_EQ(formPolicy->GetSecurityManager(), nullptr);
  for (const std::function<bool()>& execute : {std::function<bool()>([&] { return securityDlg->Execute(); }),
                                                std::function<bool()>([&] { return passwordDlg->Execute(); })}) {
    try {
      execute();
      ADD_FAILURE() << "a dialog opened a page without a manager";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), kNoManager);
    }
  }

  // The open pages report the missing manager on use and can still be closed.
  session.Click("btOK", {{"edCurrentPassword", "pw"}, {"edNewPassword", "x"}, {"edConfirmPassword", "x"}});
  EXPECT_EQ(session.TakeError(), kNoManager);
  EXPECT_EQ(session.Click("btCancel"), TEventOutcome::Ran);
  ASSERT_EQ(session.ActiveForm(), securityPage);
  EXPECT_EQ(session.ClickItem("tvUsers", 0), TEventOutcome::Ran);
  session.Render();
  EXPECT_EQ(session.Click("btRemove"), TEventOutcome::Ran);
  EXPECT_EQ(session.TakeError(), kNoManager);
  EXPECT_EQ(session.Click("btClose"), TEventOutcome::Ran);

  // The main page shows nobody signed in and opens nothing.
  ASSERT_EQ(session.ActiveForm(), main);
  const std::string html = session.Render();
  EXPECT_EQ(main->lbWelcome->Caption(), "Not signed in");
  EXPECT_FALSE(EnabledButtons(html).contains("btSecurity"));
  EXPECT_FALSE(EnabledButtons(html).contains("btChangePassword"));
  EXPECT_EQ(session.Click("btSecurity"), TEventOutcome::Ignored);
  EXPECT_THROW(main->btSecurityClick(main->btSecurity), Exception);
}

// The bindings' data sources and a data source's data set are guarded references as well.
TEST(GuardedReferences, DataSourceAndDataSetOwnedElsewhereDeletedUnderTheirUsers) {
  TSecurityFixture db(kRows);
  TComponent elsewhere(nullptr);
  auto* table = Make<TSQLiteTable>(&elsewhere);
  auto* source = Make<TDataSource>(&elsewhere);
  source->SetDataSet(table);
  db.dsUsers->SetDataSet(table);
  db.Manager->PermissionBindary()->SetDataSource(source);
  delete table;
  EXPECT_EQ(source->DataSet(), nullptr);
  EXPECT_EQ(db.dsUsers->DataSet(), nullptr);
  delete source;
  EXPECT_EQ(db.Manager->PermissionBindary()->DataSource(), nullptr);
  try {
    db.Manager->CheckBindings();
    ADD_FAILURE() << "a binding without a data set passed the check";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "You must specify a DataSet for the DataSource of the SecurityManager's UserBindary.");
  }
}
}  // namespace
