// The demo's main page with its form policy: Form Policy opens the designer for SecurityAdmin
// holders only, and the sample policy governs the customer edit and Save by group.
#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

#include "core_interface/security_manager.h"
#include "data/sqlite_table.h"
#include "first_run.h"
#include "main_form.h"
#include "policy/uIWFormPolicyDesigner.h"
#include "session_security.h"
#include "temp_database.h"
#include "web/engine/test_session.h"

namespace {

struct TDemo {
  TDemo() {
    TSQLiteConnection connection(nullptr);
    connection.SetDatabaseName(File.Path());
    connection.Open();
    PrepareDatabase(connection, "Adm1n-main-page-pw");
    AddSampleData(connection, [] { return std::string("Sample-str0ng-pw"); });
    // The sample users get the same password; two of them sign in with it.
    TComponent owner(nullptr);
    TkelSecurityManager& manager = *BindSecurityManager(owner, connection);
    TkelUserBindary& users = *manager.UserBindary();
    for (const char* name : {"alice", "bob <admin>"}) {
      if (!users.FindRecord(Variant(name))) throw std::runtime_error(std::string("no sample user ") + name);
      users.StoreRow(false, [&] { users.OpenDataSet().FieldByName(users.PasswordField())->SetAsString("Sample-str0ng-pw"); });
    }
  }

  // Signs User in on a session of its own and shows the main page.
  TMainForm& SignIn(const std::string& User, const std::string& Password) {
    TkelSecurityManager* manager = HandOver(CreateSessionSecurity(File.Path()), Session.App().SessionData());
    EXPECT_TRUE(manager->Login(User, Password));
    auto* page = CreateForm<TMainForm>();
    page->SetSecurityManager(manager);
    page->Show();
    return *page;
  }

  TTempDatabase File;
  TIWTestSession Session;
};

TEST(DemoMainPage, FormPolicyOpensTheDesignerOnlyForSecurityAdmin) {
  for (const auto& [user, password, allowed] :
       {std::tuple{"admin", "Adm1n-main-page-pw", true}, std::tuple{"alice", "Sample-str0ng-pw", false}}) {
    SCOPED_TRACE(user);
    TDemo demo;
    TMainForm& main = demo.SignIn(user, password);
    demo.Session.Render();
    EXPECT_EQ(main.btFormPolicy->Enabled(), allowed);
    EXPECT_EQ(demo.Session.Click("btFormPolicy"), allowed ? TEventOutcome::Ran : TEventOutcome::Ignored);
    auto* designer = dynamic_cast<TIWFormPolicyDesigner*>(demo.Session.ActiveForm());
    ASSERT_EQ(designer != nullptr, allowed);
    if (!allowed) continue;
    EXPECT_EQ(designer->tvPolicies->Items().Count(), 3) << "EditCustomers with its two components";
    EXPECT_EQ(designer->DialogFormName, "MainForm");
  }
}

TEST(DemoMainPage, APermissionTakenAwayAfterRenderingIsCheckedOnTheFormPolicyClick) {
  TDemo demo;
  TMainForm& main = demo.SignIn("admin", "Adm1n-main-page-pw");
  demo.Session.Render();
  TkelSecurityManager& manager = *HandOver(CreateSessionSecurity(demo.File.Path()), demo.Session.App().SessionData());
  ASSERT_TRUE(manager.UserBindary()->UserPermissions()->RevokePermission("admin", "SecurityAdmin"));
  // The page's rules run before the event, so the button is disabled by the time it is checked.
  EXPECT_EQ(demo.Session.Click("btFormPolicy"), TEventOutcome::Ignored);
  EXPECT_EQ(demo.Session.ActiveForm(), &main);
  // The handler checks the permission on its own as well.
  try {
    main.btFormPolicyClick(nullptr);
    ADD_FAILURE() << "the handler opened the designer";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "You are not allowed to change the security settings.");
  }
  EXPECT_EQ(demo.Session.ActiveForm(), &main);
}

TEST(DemoMainPage, TheSamplePolicyDisablesTheCustomerEditAndSaveOutsideItsGroup) {
  for (const auto& [user, enabled] : {std::pair{"alice", false}, std::pair{"bob <admin>", true}}) {
    SCOPED_TRACE(user);
    TDemo demo;
    TMainForm& main = demo.SignIn(user, "Sample-str0ng-pw");
    demo.Session.Render();
    for (const char* name : {"edSampleName", "btSampleSave"})
      EXPECT_EQ(As<TIWControl>(main.FindComponent(name))->Enabled(), enabled) << name;
    EXPECT_TRUE(As<TIWControl>(main.FindComponent("btSampleReports"))->Enabled());
  }
}

// A policy on the region that holds Form Policy and Sign out, which the page's form-policy dialog
// ignores, governs the region's other buttons only: nobody loses the way back to the designer or
// out of the session. The designer says so when it shows such a policy.
TEST(DemoMainPage, APolicyOnTheRegionOfTheIgnoredButtonsLeavesThemAlone) {
  for (const int type : {0, 1, 3}) {
    SCOPED_TRACE(type);
    TDemo demo;
    {
      TSQLiteConnection connection(nullptr);
      connection.SetDatabaseName(demo.File.Path());
      connection.Open();
      TComponent owner(nullptr);
      TkelPermissionBindary& permissions = *BindSecurityManager(owner, connection)->PermissionBindary();
      ASSERT_TRUE(permissions.StorePolicy("Nobody", "IWRegion1", "MainForm", static_cast<std::uint8_t>(type)));
    }
    TMainForm& main = demo.SignIn("admin", "Adm1n-main-page-pw");
    const std::string html = demo.Session.Render();
    auto* region = As<TIWControl>(main.FindComponent("IWRegion1"));
    EXPECT_TRUE(region->IsShowing() && region->IsEnabled());
    for (const TIWControl* kept : {static_cast<TIWControl*>(main.btFormPolicy), static_cast<TIWControl*>(main.btLogout)})
      EXPECT_TRUE(kept->IsShowing() && kept->IsEnabled()) << kept->Name();
    EXPECT_FALSE(main.btSecurity->IsShowing() && main.btSecurity->IsEnabled()) << "the rest of the region is governed";
    EXPECT_EQ(demo.Session.Click("btSecurity"), TEventOutcome::Ignored);
    EXPECT_EQ(demo.Session.Click("btFormPolicy"), TEventOutcome::Ran);
    auto* designer = dynamic_cast<TIWFormPolicyDesigner*>(demo.Session.ActiveForm());
    ASSERT_NE(designer, nullptr);
    demo.Session.Render();
    EXPECT_NE(designer->lbWarning->Caption().find("IWRegion1 holds components that no policy may change"),
              std::string::npos)
        << designer->lbWarning->Caption();
    designer->Release();
    EXPECT_EQ(demo.Session.Click("btLogout"), TEventOutcome::Ran);
    EXPECT_TRUE(demo.Session.App().Terminated());
  }
}

}  // namespace
