// The demo's sign-in page: the objects of a sign-in attempt (its own connection, tables and
// manager) stay in the session only when the sign-in succeeds; a refused sign-in and one whose
// Login raises (a database error) leave nothing behind, and the typed password nowhere.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "demo_settings.h"
#include "first_run.h"
#include "login_form.h"
#include "main_form.h"
#include "sec_dlg_fixture.h"

namespace {
constexpr const char* kTyped = "Typed-Secret-7";

// A demo database with "admin" whose password is kTyped; with BrokenUsers the users table lacks
// its password column, so Login raises.
void PrepareDemoDatabase(const std::string& Path, bool BrokenUsers) {
  if (BrokenUsers) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE users (UserName TEXT, Enabled BOOLEAN); INSERT INTO users VALUES ('admin', 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    return;
  }
  TSQLiteConnection connection(nullptr);
  connection.SetDatabaseName(Path);
  connection.Open();
  PrepareDatabase(connection, kTyped);
}

TEST(DemoSignIn, OnlyASuccessfulSignInKeepsItsObjectsInTheSession) {
  const struct {
    const char* Case;
    bool BrokenUsers;
    const char* Password;
    bool SignedIn;
    const char* Error;
  } cases[] = {
      {"signed in", false, kTyped, true, ""},
      {"refused", false, "wrong", false, ""},
      {"Login raises", true, kTyped, false, "Field &#39;Password&#39; not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TTempDatabase file;
    PrepareDemoDatabase(file.Path(), c.BrokenUsers);
    DemoSettings().DatabasePath = file.Path();
    TIWTestSession session;
    // Guarded: a successful sign-in releases the sign-in page, which is freed after the request.
    TComponentRef<TLoginForm> login = CreateForm<TLoginForm>();
    login->Show();
    session.Render();
    EXPECT_EQ(session.Click("btLogin", {{"edUserName", "admin"}, {"edPassword", c.Password}}), TEventOutcome::Ran);
    const std::string html = session.Render();
    EXPECT_EQ(html.find(c.Password), std::string::npos) << "the typed password reached the page";
    EXPECT_EQ(!login, c.SignedIn);
    if (login) {
      EXPECT_TRUE(login->edPassword->Text.empty());
    }
    EXPECT_EQ(session.App().SessionData().ComponentCount(), c.SignedIn ? 1 : 0);
    EXPECT_EQ(dynamic_cast<TMainForm*>(session.ActiveForm()) != nullptr, c.SignedIn);
    if (*c.Error != '\0') {
      EXPECT_NE(html.find(c.Error), std::string::npos) << html;
    }
  }
}
}  // namespace
