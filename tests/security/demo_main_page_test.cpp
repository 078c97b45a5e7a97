// The demo's main page opens the security settings only for a user holding SecurityAdmin: the
// button is enabled by the permission, and its handler checks the permission again.
#include <gtest/gtest.h>

#include "main_form.h"
#include "sec_dlg_fixture.h"

namespace {
const TSecurityRows kRows{.Users = {{"admin", "pw"}, {"bob", "pw"}},
                          .UserPermissions = {{"admin", "SecurityAdmin"}},
                          .Permissions = {{"SecurityAdmin"}}};

TMainForm& ShowMainPage(TSecurityFixture& Db, const std::string& User) {
  EXPECT_TRUE(Db.Manager->Login(User, "pw"));
  auto* main = CreateForm<TMainForm>();
  main->SetSecurityManager(Db.Manager);
  main->Show();
  return *main;
}

TEST(DemoMainPage, SecuritySettingsOpenOnlyForSecurityAdmin) {
  for (const auto& [user, allowed] : {std::pair{"admin", true}, std::pair{"bob", false}}) {
    SCOPED_TRACE(user);
    TSecurityFixture db(kRows);
    TIWTestSession session;
    ShowMainPage(db, user);
    EXPECT_EQ(EnabledButtons(session.Render()).contains("btSecurity"), allowed);
    EXPECT_EQ(session.Click("btSecurity"), allowed ? TEventOutcome::Ran : TEventOutcome::Ignored);
    EXPECT_EQ(dynamic_cast<TIWSecDlgForm*>(session.ActiveForm()) != nullptr, allowed);
  }
}

TEST(DemoMainPage, PermissionTakenAwayAfterRenderingIsCheckedOnClick) {
  TSecurityFixture db(kRows);
  TIWTestSession session;
  TMainForm& main = ShowMainPage(db, "admin");
  ASSERT_TRUE(EnabledButtons(session.Render()).contains("btSecurity"));
  ASSERT_TRUE(db.Manager->UserBindary()->UserPermissions()->RevokePermission("admin", "SecurityAdmin"));
  // The page's rules run before the event, so the button is disabled by the time it is checked.
  EXPECT_EQ(session.Click("btSecurity"), TEventOutcome::Ignored);
  EXPECT_EQ(session.ActiveForm(), &main);
  EXPECT_FALSE(EnabledButtons(session.Render()).contains("btSecurity"));
  // The handler checks the permission on its own as well.
  try {
    main.btSecurityClick(nullptr);
    ADD_FAILURE() << "the handler opened the settings";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "You are not allowed to change the security settings.");
  }
  EXPECT_EQ(session.ActiveForm(), &main);
}
}  // namespace
