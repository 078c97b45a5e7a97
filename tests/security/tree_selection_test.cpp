// Selecting tree items on the security settings page: the highlight convention, one selection
// per tree, and selections across rebuilds.
#include <gtest/gtest.h>

#include "sec_dlg_fixture.h"
#include "security/tree_items.h"

namespace {
// tvUsers: 0 alice, 1 alice/Reports, 2 alice/Export, 3 <b>R&D</b>, 4 zoe
const TSecurityRows kRows{.Users = {{"alice"}, {"<b>R&D</b>"}, {"zoe"}},
                          .UserPermissions = {{"alice", "Reports"}, {"alice", "Export"}},
                          .Groups = {{"Staff"}},
                          .Members = {{"zoe", "Staff"}},
                          .Permissions = {{"Reports"}, {"Export"}}};

const std::string kWhite = "color:#FFFFFF;";
const std::string kBlue = "color:#0000FF;";

std::string Highlighted(const std::string& CaptionHtml) {
  return "<span style=\"background-color:blue\">" + CaptionHtml + "</span>";
}

struct TSelectionTest : ::testing::Test {
  TSelectionTest() : Page(S.Execute()) { S.Render(); }
  void Click(const std::string& Tree, int Index) { ASSERT_EQ(S.Session.ClickItem(Tree, Index), TEventOutcome::Ran); }
  TSecDlgSession S{kRows};
  TIWSecDlgForm& Page;
};

TEST_F(TSelectionTest, FirstClickHighlightsAndRecordsTheItem) {
  Click("tvUsers", 2);
  const TIWTreeViewItem* item = Page.tvUsers->Items()[2];
  EXPECT_EQ(Page.SelectionIndex(*Page.tvUsers), 2);
  EXPECT_EQ(Page.tvUsers->Selected(), item);
  EXPECT_EQ(Page.tvUsers->SelectedItemName(), "tvUsers2");
  EXPECT_EQ(item->Caption(), Highlighted("Export"));
  const std::string html = S.Render();
  EXPECT_EQ(RenderedItem(html, "tvUsers2").Style, kWhite);
  EXPECT_EQ(RenderedItem(html, "tvUsers2").Caption, Highlighted("Export"));
  // A permission is highlighted alone; its user stays plain.
  EXPECT_EQ(RenderedItem(html, "tvUsers0").Style, "");
  EXPECT_EQ(RenderedItem(html, "tvUsers0").Caption, "alice");
}

TEST_F(TSelectionTest, ClickingTheSelectedItemAgainKeepsOneHighlight) {
  Click("tvUsers", 0);
  Click("tvUsers", 0);
  const std::string html = S.Render();
  EXPECT_EQ(RenderedItem(html, "tvUsers0").Style, kWhite);
  EXPECT_EQ(RenderedItem(html, "tvUsers0").Caption, Highlighted("alice"));
}

TEST_F(TSelectionTest, LeftItemsStayBlueAndUntouchedItemsPlain) {
  Click("tvUsers", 0);
  Click("tvUsers", 4);
  Click("tvUsers", 1);
  const std::string html = S.Render();
  for (const char* left : {"tvUsers0", "tvUsers4"}) {
    EXPECT_EQ(RenderedItem(html, left).Style, kBlue) << left;
    EXPECT_EQ(RenderedItem(html, left).Caption, ItemPlainText(*Page.tvUsers->Items()[left[7] - '0'])) << left;
  }
  EXPECT_EQ(RenderedItem(html, "tvUsers1").Style, kWhite);
  EXPECT_EQ(RenderedItem(html, "tvUsers2").Style, "");
  EXPECT_EQ(Page.SelectionIndex(*Page.tvUsers), 1);
}

TEST_F(TSelectionTest, EachTreeKeepsItsOwnSelection) {
  Click("tvUsers", 3);
  Click("tvPermissions", 1);
  Click("tvUserMembers", 0);
  const std::string html = S.Render();
  EXPECT_EQ(RenderedItem(html, "tvUsers3").Style, kWhite);
  EXPECT_EQ(RenderedItem(html, "tvPermissions1").Style, kWhite);
  EXPECT_EQ(RenderedItem(html, "tvUserMembers0").Style, kWhite);
  EXPECT_EQ(Page.SelectionIndex(*Page.tvUsers), 3);
  EXPECT_EQ(Page.SelectionIndex(*Page.tvPermissions), 1);
  EXPECT_EQ(Page.SelectionIndex(*Page.tvUserMembers), 0);
  for (const TIWTreeView* untouched : {Page.tvGroups, Page.tvPermGroups, Page.tvGroupMembers}) {
    EXPECT_EQ(Page.SelectionIndex(*untouched), -1) << untouched->Name();
    EXPECT_EQ(untouched->Selected(), nullptr) << untouched->Name();
  }
  // The same names in another tree are other items.
  EXPECT_EQ(RenderedItem(html, "tvPermGroups1").Style, "");
}

TEST_F(TSelectionTest, MarkupInANameStaysTextHighlightedOrNot) {
  Click("tvUsers", 3);
  EXPECT_EQ(RenderedItem(S.Render(), "tvUsers3").Caption, Highlighted("&lt;b&gt;R&amp;D&lt;/b&gt;"));
  Click("tvUsers", 0);
  EXPECT_EQ(RenderedItem(S.Render(), "tvUsers3").Caption, "&lt;b&gt;R&amp;D&lt;/b&gt;");
  EXPECT_EQ(ItemPlainText(*Page.tvUsers->Items()[3]), "<b>R&D</b>");
}

// A rebuild keeps the index, not the item: the next click restores whatever stands at the index,
// or nothing when the tree has shrunk below it.
TEST_F(TSelectionTest, AfterARebuildTheStoredIndexDecides) {
  Click("tvUsers", 4);  // zoe
  ASSERT_TRUE(S.Db.Users->Locate("UserName", Variant("alice")));
  S.Db.Users->Delete();  // alice and her two permissions: the tree shrinks to two items
  Page.RefreshFromUserSubForm(nullptr, "alice");
  EXPECT_EQ(Outline(*Page.tvUsers), (std::vector<std::string>{"<b>R&D</b>", "zoe"}));
  EXPECT_EQ(Page.tvUsers->Selected(), nullptr);
  EXPECT_EQ(Page.SelectionIndex(*Page.tvUsers), 4);
  EXPECT_EQ(Page.SelectedItem(*Page.tvUsers), nullptr);
  Click("tvUsers", 0);
  EXPECT_EQ(Page.SelectionIndex(*Page.tvUsers), 0);
  std::string html = S.Render();
  EXPECT_EQ(RenderedItem(html, "tvUsers1").Style, "");

  S.Db.Insert({.Users = {{"amy"}}});
  Page.RefreshFromUserSubForm(nullptr, "amy");  // tvUsers: <b>R&D</b>, zoe, amy; index still 0
  Click("tvUsers", 2);
  html = S.Render();
  EXPECT_EQ(RenderedItem(html, "tvUsers0").Style, kBlue);  // rebuilt plain, then left
  EXPECT_EQ(RenderedItem(html, "tvUsers2").Style, kWhite);
}
}  // namespace

// Items cost what they hold: one copy of each image URL for every item showing it, and a plain
// text that needs no escaping held once, as the caption, until the caption changes.
TEST_F(TSelectionTest, ItemsShareTheirImageURLsAndHoldAPlainCaptionOnce) {
  const TIWTreeViewItem& alice = *Page.tvUsers->Items()[0];
  const TIWTreeViewItem& zoe = *Page.tvUsers->Items()[4];
  EXPECT_EQ(&alice.ImageURL().Str(), &zoe.ImageURL().Str());
  EXPECT_EQ(&Page.tvUsers->Items()[1]->ImageURL().Str(), &Page.tvPermissions->Items()[0]->ImageURL().Str());
  EXPECT_EQ(alice.PlainText(), &alice.Caption());
  EXPECT_NE(Page.tvUsers->Items()[3]->PlainText(), &Page.tvUsers->Items()[3]->Caption());
  Click("tvUsers", 0);
  EXPECT_EQ(ItemPlainText(alice), "alice");
  Click("tvUsers", 4);
  EXPECT_EQ(alice.Caption(), "alice");
  EXPECT_EQ(ItemPlainText(alice), "alice");
}
