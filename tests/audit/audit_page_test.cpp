// The audit page through the request cycle: newest first, a page of 100 with Older and Newer,
// the filters, CSV and JSON Lines exports of every filtered entry (never the chain's hash nor a
// password), and verification in words.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

#include "audit/uIWAuditDlg.h"
#include "audit/uIWAuditForm.h"
#include "security_fixture.h"
#include "web/engine/test_session.h"

namespace {
class AuditPage : public testing::Test {
 protected:
  void SetUp() override {
    db.Manager->AuditTrail()->SetKey("a key for the tests, 32 bytes...");
    ASSERT_TRUE(db.Manager->Login("admin", "secret"));
    for (int i = 0; i < 249; ++i)
      db.Manager->AuditTrail()->Record(i % 3 ? "test.other" : "test.third", "t" + std::to_string(i % 5));
    dlg = Make<TkelIWAuditDlg>(&owner);
    dlg->SetSecurityManager(db.Manager);
    dlg->Execute();
    page = dynamic_cast<TIWAuditForm*>(session.ActiveForm());
    ASSERT_NE(page, nullptr);
  }
  const std::vector<std::vector<std::string>>& Rows() const { return page->grdEntries->Rows(); }
  // The file the page serves under /download/Name, read to its end.
  std::string Download(const std::string& Name) {
    auto file = RunDownload(session.App(), Name);
    EXPECT_TRUE(file.has_value()) << Name;
    std::string body, piece;
    if (file)
      for (bool more = true; more; body += piece) {
        piece.clear();
        more = file->Stream(piece);
      }
    return body;
  }

  TIWTestSession session;
  TSecurityFixture db{{.Users = {{"admin", "secret"}}}};
  TComponent owner{nullptr};
  TkelIWAuditDlg* dlg = nullptr;
  TIWAuditForm* page = nullptr;
};

TEST_F(AuditPage, ShowsTheNewestHundredFirstAndPagesOlderAndNewer) {
  // The sign-in and 249 events: 250 entries.
  ASSERT_EQ(Rows().size(), 100u);
  EXPECT_EQ(Rows().front()[0], "250");
  EXPECT_EQ(Rows().back()[0], "151");
  EXPECT_FALSE(page->btNewer->Enabled());
  const std::string html = session.Render();
  EXPECT_NE(html.find("<th scope=\"col\" style=\"text-align:left;border-bottom:1px solid #888;padding:2px 6px\">User</th>"), std::string::npos) << "column headers name the cells";
  session.Click("btOlder");
  session.Click("btOlder");
  ASSERT_EQ(Rows().size(), 50u);
  EXPECT_EQ(Rows().front()[0], "50");
  EXPECT_EQ(Rows().back()[0], "1");
  EXPECT_EQ(Rows().back()[5], "signin.success");
  EXPECT_FALSE(page->btOlder->Enabled());
  session.Click("btNewer");
  EXPECT_EQ(Rows().front()[0], "150");
}

TEST_F(AuditPage, FiltersNarrowAndABadDayIsRefusedInWords) {
  session.Click("btFilter", {{"edAction", "test.third"}, {"edTarget", "t0"}});
  ASSERT_FALSE(Rows().empty());
  for (const auto& row : Rows()) {
    EXPECT_EQ(row[5], "test.third");
    EXPECT_EQ(row[6], "t0");
  }
  EXPECT_EQ(Rows().size(), 17u);  // i = 0, 15, 30, ..., 240
  session.Click("btFilter", {{"edActor", "admin"}, {"edFrom", "2000-01-01"}, {"edTo", "2000-12-31"}});
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(page->lbStatus->Caption(), "No entries.");
  session.Click("btFilter", {{"edFrom", "yesterday"}});
  EXPECT_EQ(session.TakeError(), "Enter days as YYYY-MM-DD, for example 2026-12-31.");
  session.Click("btClearFilter");
  EXPECT_EQ(Rows().size(), 100u);
}

TEST_F(AuditPage, ExportsHoldEveryFilteredEntryAndNoHash) {
  const std::string csv = Download(TIWAuditForm::CsvFileName);
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "Seq,Time,Actor,ClientAddress,ServerName,Action,Target,Details\r");
  int count = 0;
  while (std::getline(lines, line)) ++count;
  EXPECT_EQ(count, 250);
  session.Click("btFilter", {{"edAction", "test.third"}});
  const std::string jsonl = Download(TIWAuditForm::JsonFileName);
  std::istringstream json(jsonl);
  count = 0;
  while (std::getline(json, line)) {
    const auto entry = nlohmann::json::parse(line);
    EXPECT_EQ(entry["action"], "test.third");
    EXPECT_FALSE(entry.contains("hash"));
    ++count;
  }
  EXPECT_EQ(count, 83);
  const std::string hash = db.Query(R"(SELECT "Hash" FROM "audit_log" WHERE "Seq" = 1)").at(0).at(0);
  for (const std::string* text : {&csv, &jsonl}) {
    EXPECT_EQ(text->find(hash), std::string::npos);
    EXPECT_EQ(text->find("$argon2"), std::string::npos);
  }
  EXPECT_EQ(session.Render().find(hash), std::string::npos);
}

TEST_F(AuditPage, VerifySaysWhetherTheChainIsIntactAndWhereNot) {
  session.Click("btVerify");
  EXPECT_EQ(page->lbStatus->Caption(), "The audit trail is intact: 250 entries verified.");
  db.Execute(R"(UPDATE "audit_log" SET "Actor" = 'mallory' WHERE "Seq" = 17)");
  session.Click("btVerify");
  EXPECT_EQ(page->lbStatus->Caption(), "The audit trail was changed at entry 17.");
}
}  // namespace
