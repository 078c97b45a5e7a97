// The what-if labels of the security settings page follow every commit at once, whoever makes
// it: this page's own actions and another connection to the database file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "sec_dlg_fixture.h"

namespace {
// tvUsers: 0 alice, 1 alice/Reports, 2 bob; tvPermissions: 0 Reports, 1 Export.
// tvGroupMembers: 0 Staff, 1 Staff/bob; tvUserMembers: 0 alice, 1 bob.
const TSecurityRows kRows{.Users = {{"alice"}, {"bob"}},
                          .UserPermissions = {{"alice", "Reports"}},
                          .Groups = {{"Staff"}},
                          .GroupPermissions = {{"Staff", "Export"}},
                          .Members = {{"bob", "Staff"}},
                          .Permissions = {{"Reports"}, {"Export"}}};

// Runs Sql on a connection of its own, as another process would.
void ElsewhereExecute(const std::string& Path, const std::string& Sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, Sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

TEST(SecDlgWhatIf, FollowsGrantsAndRevokesOfThisPageAndOfAnotherConnectionAtOnce) {
  TTempDatabase file;
  TSecDlgSession s(kRows, file.Path());
  TIWSecDlgForm& page = s.Execute();
  s.Render();
  ASSERT_EQ(s.Session.ClickItem("tvUsers", 0), TEventOutcome::Ran);
  ASSERT_EQ(s.Session.ClickItem("tvPermissions", 1), TEventOutcome::Ran);
  ASSERT_EQ(s.Session.ClickItem("tvGroupMembers", 0), TEventOutcome::Ran);
  ASSERT_EQ(s.Session.ClickItem("tvUserMembers", 0), TEventOutcome::Ran);
  s.Render();
  const std::string gain = "Effective permissions of alice: would gain Export";
  const std::string none = "Effective permissions of alice: no change";
  EXPECT_EQ(page.lbUserWhatIf->Caption(), gain);
  EXPECT_EQ(page.lbMemberWhatIf->Caption(), gain);
  // A look with nothing changed tells the same.
  s.Render();
  EXPECT_EQ(page.lbUserWhatIf->Caption(), gain);

  // Granted by this page: alice holds Export, and the group would add nothing.
  ASSERT_EQ(s.Session.Click("btAddPermisson"), TEventOutcome::Ran);
  page.SetSelectionIndex(*page.tvUsers, 0);
  page.SetSelectionIndex(*page.tvPermissions, 1);
  s.Render();
  EXPECT_EQ(page.lbUserWhatIf->Caption(), none);
  EXPECT_EQ(page.lbMemberWhatIf->Caption(), none);

  // Revoked and granted again by another connection, with no click in between.
  ElsewhereExecute(file.Path(), R"(DELETE FROM "user_permissions" WHERE "Permission" = 'Export')");
  s.Render();
  EXPECT_EQ(page.lbUserWhatIf->Caption(), gain);
  EXPECT_EQ(page.lbMemberWhatIf->Caption(), gain);
  ElsewhereExecute(file.Path(), R"(INSERT INTO "group_members" ("UserName", "GroupName") VALUES ('alice', 'Staff'))");
  s.Render();
  EXPECT_EQ(page.lbUserWhatIf->Caption(), none);
}
}  // namespace
