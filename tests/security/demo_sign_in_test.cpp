// The demo's sign-in page: the objects of a sign-in attempt (its own connection, tables and
// manager) stay in the session only when the sign-in succeeds; a refused sign-in and one whose
// Login raises (a database error) leave nothing behind, and the typed password nowhere.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sodium.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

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

// An attempt that meets a database error shows the database's message, and is no failure: the
// user is not throttled however often it happens, and signs in once the database is sound.
TEST(DemoSignIn, ADatabaseErrorIsNoFailedSignIn) {
  TTempDatabase broken, sound;
  PrepareDemoDatabase(broken.Path(), true);
  PrepareDemoDatabase(sound.Path(), false);
  TIWTestSession session;
  CreateForm<TLoginForm>()->Show();
  session.Render();
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    DemoSettings().DatabasePath = broken.Path();
    ASSERT_EQ(session.Click("btLogin", {{"edUserName", "admin"}, {"edPassword", kTyped}}), TEventOutcome::Ran);
    const std::string html = session.Render();
    EXPECT_NE(html.find("Field &#39;Password&#39; not found"), std::string::npos) << html;
    EXPECT_EQ(html.find("Too many failed sign-ins"), std::string::npos);
  }
  DemoSettings().DatabasePath = sound.Path();
  ASSERT_EQ(session.Click("btLogin", {{"edUserName", "admin"}, {"edPassword", kTyped}}), TEventOutcome::Ran);
  session.Render();
  EXPECT_NE(dynamic_cast<TMainForm*>(session.ActiveForm()), nullptr);
}
}  // namespace

// Sessions hold only their cursors and pages: the table rows, their indexes and the database
// handles are the process's, shared. Signing in, opening the settings page, closing it and
// signing out again and again leaves the heap as it was.
TEST(DemoSignIn, TenThousandSignInsAndOutsLeaveNothingBehind) {
  // Each sign-in stamps the user's row; in memory-backed files the commits cost no disk syncs.
  const char* tmp = std::getenv("TMPDIR");
  const std::string kept = tmp != nullptr ? tmp : "";
  if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
  TTempDatabase file;
  if (tmp != nullptr) setenv("TMPDIR", kept.c_str(), 1);
  else unsetenv("TMPDIR");
  PrepareDemoDatabase(file.Path(), false);
  {
    // A hash at the lowest cost, so that the cycles measure the sessions and not the hashing.
    char hash[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str_alg(hash, kTyped, std::strlen(kTyped), crypto_pwhash_OPSLIMIT_MIN,
                                    crypto_pwhash_MEMLIMIT_MIN, crypto_pwhash_ALG_ARGON2ID13),
              0);
    TSQLiteConnection connection(nullptr);
    connection.SetDatabaseName(file.Path());
    connection.ExecuteScript(std::string("UPDATE users SET Password = '") + hash + "' WHERE UserName = 'admin'");
  }
  DemoSettings().DatabasePath = file.Path();
  auto cycle = [] {
    TIWTestSession session;
    CreateForm<TLoginForm>()->Show();
    session.Render();
    ASSERT_EQ(session.Click("btLogin", {{"edUserName", "admin"}, {"edPassword", kTyped}}), TEventOutcome::Ran);
    session.Render();
    ASSERT_NE(dynamic_cast<TMainForm*>(session.ActiveForm()), nullptr);
    ASSERT_EQ(session.Click("btSecurity"), TEventOutcome::Ran);
    session.Render();
    ASSERT_EQ(session.Click("btClose"), TEventOutcome::Ran);
    session.Render();
    ASSERT_EQ(session.Click("btLogout"), TEventOutcome::Ran);
  };
  for (int i = 0; i < 100; ++i) cycle();
  const std::size_t before = mallinfo2().uordblks;
  for (int i = 0; i < 10000; ++i) cycle();
  const std::size_t after = mallinfo2().uordblks;
  // A session left behind holds kilobytes, so 10,000 of them would hold tens of MiB; what the
  // allocator keeps for its own bookkeeping moves by a few hundred KiB from run to run.
  EXPECT_LT(after > before ? after - before : 0, 1024u * 1024u) << "bytes held after 10,000 cycles";
}
