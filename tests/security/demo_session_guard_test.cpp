// The demo's session guard answers from its last check while nothing was committed, and sees every
// commit at the next request: one made in this process and one made by another program on the
// same file alike. After an event it takes in only the session's own password change.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

#include "sec_dlg_fixture.h"
#include "main_form.h"
#include "session_guard.h"

namespace {
const TSecurityRows kRows{.Users = {{"admin", "pw"}, {"bob", "pw"}},
                          .UserPermissions = {{"admin", "SecurityAdmin"}},
                          .Permissions = {{"SecurityAdmin"}}};

// SQL run by another program on the database file: its commit reaches this process only
// through the file.
void ExecuteElsewhere(const std::string& Path, const std::string& Sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, Sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST(DemoSessionGuard, EveryCommitIsSeenAtTheNextRequest) {
  const struct {
    const char* Case;
    const char* Sql;
    bool Terminated;  // else sent back to the main page
  } cases[] = {
      {"SecurityAdmin revoked", "DELETE FROM user_permissions WHERE UserName = 'admin'", false},
      {"password changed", "UPDATE users SET Password = 'other' WHERE UserName = 'admin'", true},
      {"user disabled", "UPDATE users SET Enabled = 0 WHERE UserName = 'admin'", true},
  };
  for (const auto& c : cases)
    for (bool elsewhere : {false, true}) {
      SCOPED_TRACE(std::string(c.Case) + (elsewhere ? ", by another program" : ", in this process"));
      TTempDatabase file;
      TSecurityFixture db(kRows, file.Path());
      TIWTestSession session;
      TIWAppForm* settings = session.App().AdoptForm(std::make_unique<TIWAppForm>(nullptr));
      settings->Show();
      TDemoSessionGuard guard(file.Path(), "admin");
      // Passed, then passed again from the first check's answer.
      ASSERT_TRUE(guard.BeforeRequest(session.App()));
      guard.AfterEvent(session.App());
      ASSERT_TRUE(guard.BeforeRequest(session.App()));
      if (elsewhere) ExecuteElsewhere(file.Path(), c.Sql);
      else db.Execute(c.Sql);
      EXPECT_FALSE(guard.BeforeRequest(session.App()));
      EXPECT_EQ(session.App().Terminated(), c.Terminated);
      EXPECT_EQ(settings->Released(), !c.Terminated);
    }
}

// A password the session changes during its own event (in this process) is taken in after the
// event, and the session goes on; one changed by another program during the event is not.
TEST(DemoSessionGuard, OnlyTheSessionsOwnPasswordChangeIsTakenInAfterItsEvent) {
  for (bool elsewhere : {false, true}) {
    SCOPED_TRACE(elsewhere ? "by another program" : "in this process");
    TTempDatabase file;
    TSecurityFixture db(kRows, file.Path());
    TIWTestSession session;
    TDemoSessionGuard guard(file.Path(), "admin");
    ASSERT_TRUE(guard.BeforeRequest(session.App()));
    const std::string sql = "UPDATE users SET Password = 'new' WHERE UserName = 'admin'";
    if (elsewhere) ExecuteElsewhere(file.Path(), sql);
    else db.Execute(sql);
    guard.AfterEvent(session.App());
    EXPECT_EQ(guard.BeforeRequest(session.App()), !elsewhere);
    EXPECT_EQ(session.App().Terminated(), elsewhere);
  }
}
}  // namespace

// A session the server ends on its own is recorded once, with its user, its reason and the address
// of its last request.
TEST(DemoSessionGuard, ASessionTheServerEndsIsRecordedWithItsReason) {
  TTempDatabase file;
  TSecurityFixture db(kRows, file.Path());
  TIWTestSession session;
  session.App().SetClientAddress("192.0.2.7");
  TDemoSessionGuard guard(file.Path(), "bob");
  guard.Ended(session.App(), TIWSessionEnd::Expired);
  guard.Ended(session.App(), TIWSessionEnd::UserSessionCap);
  const auto entries = db.Manager->AuditTrail()->Read({.Action = "session.ended"});
  ASSERT_EQ(entries.size(), 2u);
  const char* reasons[] = {R"({"reason":"its user signed in once more at the cap of sessions per user"})", R"({"reason":"expired"})"};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(reasons[i]);
    EXPECT_EQ(entries[i].Target, "bob");
    EXPECT_EQ(entries[i].ClientAddress, "192.0.2.7");
    EXPECT_EQ(entries[i].Details, reasons[i]);
  }
}

// Between requests a session on its main page alone keeps none of its tables' records, however
// large the tables; with another page open its tables stay as that page left them.
TEST(DemoSessionGuard, BetweenRequestsOnlyASessionShowingMoreThanItsMainPageKeepsItsRecords) {
  TTempDatabase file;
  TSecurityFixture db(kRows, file.Path());
  TIWTestSession session;
  auto* main = CreateForm<TMainForm>();
  main->SetSecurityManager(db.Manager);
  main->Show();
  TDemoSessionGuard guard(file.Path(), "admin");
  ASSERT_TRUE(guard.BeforeRequest(session.App()));
  const TDataSet& users = db.Manager->UserBindary()->BoundDataSet();
  for (bool otherPage : {true, false}) {
    SCOPED_TRACE(otherPage ? "another page open" : "the main page alone");
    ASSERT_TRUE(db.Manager->UserBindary()->FindRecord(Variant("admin")));
    TIWAppForm* other = otherPage ? session.App().AdoptForm(std::make_unique<TIWAppForm>(nullptr)) : nullptr;
    if (other != nullptr) other->Show();
    guard.AfterRequest(session.App());
    EXPECT_EQ(users.Active(), otherPage);
    if (other != nullptr) {
      other->Release();
      session.App().FreeReleasedForms();
    }
  }
  // The next use opens the tables again.
  EXPECT_TRUE(db.Manager->UserBindary()->FindRecord(Variant("admin")));
}
