// Clicks sent in the background (POST /partial) over loopback: the answer names only what the
// click changed (a tree's changed items, not the tree), the server's rules are those of a full
// post, and whatever cannot be patched in place asks for a reload.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "http_client.h"
#include "test_pages.h"
#include "web/engine/form.h"
#include "web/engine/server.h"

namespace {

class PartialUpdateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TIWAppForm::SetAsMainForm(TTestPage::StaticClassInfo()); }
  void SetUp() override {
    TIWServerOptions Options;
    Options.AccessLog = [](const std::string&) {};
    FServer = std::make_unique<TIWServer>(Options);
    FServer->Start();
  }

  TTestClient Signed() {
    TTestClient c(FServer->Port());
    c.Get("/");
    return c;
  }

  static nlohmann::json Reply(const TTestReply& r) {
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.Headers.at("content-type"), "application/json");
    return nlohmann::json::parse(r.Body);
  }

  // The ids of the controls the answer patches whole, and "tree:index" for each item patched.
  static std::vector<std::string> Patched(const nlohmann::json& reply) {
    std::vector<std::string> out;
    for (const auto& c : reply.at("controls")) {
      if (c.contains("html")) out.push_back(c["id"]);
      else
        for (const auto& p : c["parts"]) out.push_back(c["id"].get<std::string>() + ":" + std::to_string(p["index"].get<int>()));
    }
    return out;
  }

  std::unique_ptr<TIWServer> FServer;
};

TEST_F(PartialUpdateTest, ATreeClickSendsOnlyTheItemsWhoseRenderingChanged) {
  TTestClient c = Signed();
  nlohmann::json first = Reply(c.Partial("tvItems", "click", "2"));
  // Item 2 is highlighted and becomes the selection; the render rules enable nothing new.
  EXPECT_EQ(Patched(first), (std::vector<std::string>{"tvItems:0", "tvItems:2"}))
      << "the tab stop moves from the first item to the selected one";
  const std::string item2 = first["controls"][0]["parts"][1]["html"];
  EXPECT_NE(item2.find("aria-selected=\"true\""), std::string::npos);
  EXPECT_NE(item2.find("<span style=\"background-color:blue\">Item 2</span>"), std::string::npos);
  EXPECT_EQ(first["error"], "");

  nlohmann::json second = Reply(c.Partial("tvItems", "click", "0"));
  // Item 0's selection enables btItem0, a control outside the tree.
  EXPECT_EQ(Patched(second),
            (std::vector<std::string>{"btItem0", "tvItems:0", "tvItems:2"}));
  EXPECT_EQ(c.Get("/").Body.find("aria-selected=\"true\">Item 2"), std::string::npos);
}

TEST_F(PartialUpdateTest, AButtonClickRunsTheHandlerAndTheRenderRulesAsAFullPostDoes) {
  TTestClient c = Signed();
  nlohmann::json reply = Reply(c.Partial("btCount"));
  ASSERT_EQ(Patched(reply), std::vector<std::string>{"lbCount"});
  EXPECT_NE(reply["controls"][0]["html"].get<std::string>().find("Clicks: 1"), std::string::npos);
}

TEST_F(PartialUpdateTest, WhatAFullPostRefusesIsRefusedInTheBackgroundToo) {
  TTestClient c = Signed();
  std::string good = c.Csrf;
  c.Csrf = "0123456789abcdef0123456789abcdef";
  EXPECT_EQ(c.Partial("btCount").Status, 403);
  c.Csrf = good;
  for (auto [control, arg] : {std::pair{"btDisabled", ""}, {"btHidden", ""}, {"btMissing", ""}, {"tvItems", "99"},
                              {"tvItems", "-1"}, {"tvItems", "1x"}, {"btItem0", ""}}) {
    nlohmann::json reply = Reply(c.Partial(control, "click", arg));
    EXPECT_TRUE(reply["controls"].empty()) << control << " " << arg;
  }
  EXPECT_NE(c.Get("/").Body.find("Clicks: 0"), std::string::npos);
}

TEST_F(PartialUpdateTest, AnotherPageASignInOrASignOutAskForAReload) {
  for (const char* button : {"btNext", "btRenew", "btEnd"}) {
    TTestClient c = Signed();
    EXPECT_EQ(Reply(c.Partial(button)), nlohmann::json({{"reload", true}})) << button;
  }
  TTestClient c = Signed();
  c.Partial("btNext");
  EXPECT_NE(c.Get("/").Body.find("<title>Next page</title>"), std::string::npos);
}

TEST_F(PartialUpdateTest, AHandlerErrorComesBackEscapedInTheAnswerNotOnTheNextPage) {
  TTestClient c = Signed();
  nlohmann::json reply = Reply(c.Partial("btFail"));
  EXPECT_EQ(reply["error"], TTestPage::FailMessage);
  EXPECT_NE(c.Get("/").Body.find("<div id=\"kel-error\" role=\"alert\" hidden></div>"), std::string::npos);
}

}  // namespace
