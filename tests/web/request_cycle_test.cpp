// The request cycle and rendering in-process, through the same dispatcher the server uses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/database_error.h"
#include "data/pg_database.h"
#include "data/sqlite_table.h"
#include "web/engine/event_log.h"
#include "web/controls/containers.h"
#include "web/controls/db_controls.h"
#include "test_pages.h"
#include "web/engine/test_session.h"

namespace {

class RequestCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Page = CreateForm<TTestPage>();
    Page->Show();
  }
  TIWTestSession Session;
  TTestPage* Page = nullptr;
};

TEST_F(RequestCycleTest, OnRenderRunsBeforeEveryRendering) {
  Session.Render();
  Session.Render();
  EXPECT_EQ(Page->Renders, 2);
}

TEST_F(RequestCycleTest, InvisibleControlsAreNotRenderedAndScriptsAreAttributes) {
  std::string html = Session.Render();
  EXPECT_EQ(html.find("id=\"btHidden\""), std::string::npos);
  EXPECT_NE(html.find("data-kel-script=\"return confirm(&quot;Are you sure?&quot;);\""), std::string::npos);
  EXPECT_NE(html.find("id=\"btDisabled\""), std::string::npos);
  EXPECT_NE(html.find("disabled"), std::string::npos);
}

TEST_F(RequestCycleTest, TextIsEscapedAndAMaskedEditNeverShowsItsText) {
  Page->lbCount->SetCaption("<script>alert(1)</script>");
  Page->OnRender = nullptr;
  Page->edName->Text = "s3cret\"<";
  Page->edName->PasswordPrompt = true;
  std::string html = Session.Render();
  EXPECT_EQ(html.find("<script>alert"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_EQ(html.find("s3cret"), std::string::npos);
}

TEST_F(RequestCycleTest, ValuesReachOnlyShowingEnabledInputs) {
  Session.Click("btCount", {{"edName", "typed"}});
  EXPECT_EQ(Page->edName->Text, "typed");
  Page->edName->SetEnabled(false);
  Session.Click("btCount", {{"edName", "forged"}});
  EXPECT_EQ(Page->edName->Text, "typed");
  EXPECT_EQ(Page->Clicks, 2);
}

TEST_F(RequestCycleTest, HiddenOrDisabledControlsAndBadItemIndicesRunNothing) {
  EXPECT_EQ(Session.Click("btDisabled"), TEventOutcome::Ignored);
  EXPECT_EQ(Session.Click("btHidden"), TEventOutcome::Ignored);
  Page->btCount->SetVisible(false);
  EXPECT_EQ(Session.Click("btCount"), TEventOutcome::Ignored);
  EXPECT_EQ(Session.ClickItem("tvItems", 3), TEventOutcome::Ignored);
  EXPECT_EQ(Page->Clicks, 0);
  EXPECT_EQ(Session.ClickItem("tvItems", 2), TEventOutcome::Ran);
  EXPECT_EQ(Page->Selected, 2);
}

TEST_F(RequestCycleTest, TheRenderRuleRunsAfterEveryEventSoTheNextOneMeetsItsStates) {
  Session.Render();
  EXPECT_EQ(Session.ClickItem("tvItems", 0), TEventOutcome::Ran);
  EXPECT_TRUE(Page->btItem0->Enabled()) << "before any rendering";
  EXPECT_EQ(Session.ClickItem("tvItems", 2), TEventOutcome::Ran);
  EXPECT_EQ(Session.Click("btItem0"), TEventOutcome::Ignored);
  EXPECT_EQ(Page->Clicks, 0);
}

// MaxLength counts UTF-16 code units, as the browser's maxlength does; a longer value refuses the
// whole event, so no other value of it is applied either.
TEST_F(RequestCycleTest, AValueLongerThanMaxLengthRefusesTheEvent) {
  Page->edName->MaxLength = 4;
  const struct {
    std::string Value;
    bool Accepted;
  } Cases[] = {
      {"abcd", true},
      {"abcde", false},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", true},            // four two-byte characters
      {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", false},  // five euro signs
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", true},            // two emoji, two code units each
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80" "a", false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Value);
    Page->edName->Text = "old";
    const int clicks = Page->Clicks;
    EXPECT_EQ(Session.Click("btCount", {{"edName", Case.Value}}),
              Case.Accepted ? TEventOutcome::Ran : TEventOutcome::Ignored);
    EXPECT_EQ(Page->edName->Text, Case.Accepted ? Case.Value : "old");
    EXPECT_EQ(Page->Clicks, clicks + (Case.Accepted ? 1 : 0));
    EXPECT_EQ(Session.TakeError().empty(), Case.Accepted);
  }
}

TEST_F(RequestCycleTest, HandlerErrorBecomesThePagesMessage) {
  EXPECT_EQ(Session.Click("btFail"), TEventOutcome::Ran);
  EXPECT_NE(Session.Render().find("Bad &lt;b&gt;input&lt;/b&gt; &amp; more"), std::string::npos);
}

TEST_F(RequestCycleTest, ADatabaseErrorOfEitherBackEndShowsItsMessageAndLogsTheDatabasesText) {
  std::vector<std::string> log;
  SetEventLog([&](const std::string& Line) { log.push_back(Line); });
  const std::function<void()> errors[] = {
      [] { throw ESQLiteError("The database is full; nothing was changed.", 13, "database or disk is full"); },
      [] { throw EPgError("The database is full; nothing was changed.", "could not extend file", {}); }};
  for (const auto& raise : errors) {
    TTestPage::FailWith = raise;
    Session.Click("btFail");
    EXPECT_EQ(Session.TakeError(), "The database is full; nothing was changed.");
  }
  TTestPage::FailWith = nullptr;
  SetEventLog(nullptr);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("(database: database or disk is full)"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find("(database: could not extend file)"), std::string::npos) << log[1];
}

TEST_F(RequestCycleTest, ControlsInAHiddenRegionTakeNoEvents) {
  auto* region = dynamic_cast<TIWRegion*>(Page->FindComponent("Region"));
  region->SetVisible(false);
  EXPECT_EQ(Session.Click("btCount"), TEventOutcome::Ignored);
  EXPECT_EQ(Session.Render().find("id=\"btCount\""), std::string::npos);
}

// A disabled container disables what it holds, as a hidden one hides it: the controls render
// disabled, and neither their events nor their values are taken. Enabled again, they take both.
TEST_F(RequestCycleTest, ControlsInADisabledRegionRenderDisabledAndTakeNoEventsOrValues) {
  auto* region = dynamic_cast<TIWRegion*>(Page->FindComponent("Region"));
  Session.Click("btCount", {{"edName", "typed"}});
  region->SetEnabled(false);
  EXPECT_EQ(Session.Click("btCount", {{"edName", "forged"}}), TEventOutcome::Ignored);
  EXPECT_EQ(Session.ClickItem("tvItems", 2), TEventOutcome::Ignored);
  const std::string html = Session.Render();
  for (const char* id : {"btCount", "edName"}) {
    const std::size_t at = html.find(std::string("id=\"") + id + "\"");
    ASSERT_NE(at, std::string::npos) << id;
    EXPECT_NE(html.substr(at, html.find('>', at) - at).find(" disabled"), std::string::npos) << id;
  }
  EXPECT_EQ(Page->Clicks, 1);
  EXPECT_EQ(Page->edName->Text, "typed");
  region->SetEnabled(true);
  EXPECT_EQ(Session.Click("btCount", {{"edName", "again"}}), TEventOutcome::Ran);
  EXPECT_EQ(Page->edName->Text, "again");
}

// A table in memory whose one row's Name holds Latin-1 bytes, as another program may store it.
class StoredDataTest : public RequestCycleTest {
 protected:
  void SetUp() override {
    RequestCycleTest::SetUp();
    Connection->SetDatabaseName(":memory:");
    Connection->ExecuteScript("CREATE TABLE t (Name TEXT); INSERT INTO t VALUES (CAST(X'636166E9' AS TEXT));");
    Table->SetConnection(Connection);
    Table->SetTableName("t");
    Source->SetDataSet(Table);
    Table->Open();
  }
  // A data-aware control of the page, bound to the table's field.
  template <class T>
  T* Bound(const std::string& Name, const std::string& Field) {
    auto* control = Make<T>(Page);
    control->SetName(Name);
    control->SetDataSource(Source);
    control->SetDataField(Field);
    control->SetParent(dynamic_cast<TIWRegion*>(Page->FindComponent("Region")));
    return control;
  }
  TComponent Owner{nullptr};
  TSQLiteConnection* Connection = Make<TSQLiteConnection>(&Owner);
  TSQLiteTable* Table = Make<TSQLiteTable>(&Owner);
  TDataSource* Source = Make<TDataSource>(&Owner);
};

TEST_F(StoredDataTest, AControlThatFailsToRenderIsReportedOnAPageThatStillRenders) {
  Bound<TIWDBEdit>("edMissing", "Missing");
  std::string html;
  ASSERT_NO_THROW(html = Session.Render());
  EXPECT_NE(html.find("id=\"btCount\""), std::string::npos) << "the rest of the page renders";
  EXPECT_EQ(html.find("id=\"edMissing\""), std::string::npos);
  EXPECT_NE(html.find("Field &#39;Missing&#39; not found"), std::string::npos) << html;
  std::string reply;
  ASSERT_NO_THROW(reply = RunAsyncEvent(Session.App(), {Page->PageId(), "btCount", "click", "", {}}));
  EXPECT_EQ(reply, R"({"reload":true})") << "a control that cannot be patched has the page loaded again";
  EXPECT_EQ(Page->Clicks, 1) << "the event still ran";
  EXPECT_NE(Session.Render().find("Field &#39;Missing&#39; not found"), std::string::npos) << "and the page shows why";
}

TEST_F(StoredDataTest, AsyncRepliesCarryStoredTextThatIsNotUtf8AsReplacementCharacters) {
  Bound<TIWDBLabel>("lbStored", "Name");
  Page->OnRender = [this](TObject*) { Page->lbCount->SetCaption(Table->FieldByName("Name")->AsString() + std::to_string(Page->Clicks)); };
  Session.Render();
  std::string reply;
  ASSERT_NO_THROW(reply = RunAsyncEvent(Session.App(), {Page->PageId(), "btCount", "click", "", {}}));
  const auto json = nlohmann::json::parse(reply);
  ASSERT_EQ(json["controls"].size(), 1u) << reply;
  EXPECT_NE(json["controls"][0]["html"].get<std::string>().find("caf\xef\xbf\xbd" "1"), std::string::npos) << reply;
  EXPECT_NE(Session.Render().find("caf\xe9"), std::string::npos) << "the page itself shows the stored bytes as they are";
}

TEST(TabControlTest, OnlyVisiblePagesRenderAndCanBeActivated) {
  TIWTestSession session;
  TComponent owner(nullptr);
  auto* tabs = Make<TIWTabControl>(&owner);
  tabs->SetName("tabs");
  for (const char* name : {"Page0", "Page1", "Page2"}) {
    auto* page = Make<TIWTabPage>(&owner);
    page->SetName(name);
    page->SetTitle(std::string("Title ") + name);
    page->SetParent(tabs);
  }
  tabs->Pages(1)->SetVisible(false);
  tabs->ApplyValue("1");
  EXPECT_EQ(tabs->ActivePage(), 0) << "a hidden page cannot be made active";
  tabs->ApplyValue("2");
  EXPECT_EQ(tabs->ActivePage(), 2);
  THtmlWriter w;
  tabs->Render(w);
  EXPECT_NE(w.Str().find("id=\"Page0_tab\""), std::string::npos);
  EXPECT_EQ(w.Str().find("Page1"), std::string::npos);
  EXPECT_NE(w.Str().find("id=\"Page2_tab\""), std::string::npos);
}

TEST(CreateFormTest, NeedsACurrentSession) {
  EXPECT_THROW(CreateForm<TTestPage>(), Exception);
}

}  // namespace
