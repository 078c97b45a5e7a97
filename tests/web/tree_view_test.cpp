// How tree items are held: in place from Add to Clear, with their names and image URLs stored in
// short forms that must read back exactly as they were set, and their icons rendered as classes.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "web/controls/tree_view.h"

namespace {

// Items survive the growth of the tree and the deletion of others at their addresses, with their
// parents, texts and names; a deleted item takes its descendants along and the rest move up.
TEST(TreeItems, ItemsStayWhereTheyWereMadeThroughAddsAndDeletes) {
  TIWTreeView tree(nullptr);
  std::vector<TIWTreeViewItem*> made;
  for (int i = 0; i < 1500; ++i) {  // enough for many blocks
    TIWTreeViewItem* parent = i % 3 == 0 ? nullptr : made[static_cast<std::size_t>(i - i % 3)];
    TIWTreeViewItem* item = tree.Items().Add(parent);
    item->SetCaption("item " + std::to_string(i));
    item->SetName("tvItems" + std::to_string(i));
    made.push_back(item);
  }
  tree.SetSelected(made[4]);
  tree.Items().Delete(3);  // item 3 with its children 4 and 5
  EXPECT_EQ(tree.Items().Count(), 1497);
  EXPECT_EQ(tree.Selected(), nullptr) << "the selection went with its item";
  for (int i : {0, 1, 2, 6, 7, 1499}) {
    TIWTreeViewItem* item = made[static_cast<std::size_t>(i)];
    const int now = i < 3 ? i : i - 3;
    EXPECT_EQ(tree.Items()[now], item);
    EXPECT_EQ(item->Index(), now);
    EXPECT_EQ(item->Caption(), "item " + std::to_string(i));
    EXPECT_EQ(item->Name(), "tvItems" + std::to_string(i)) << "a name does not follow the index";
    EXPECT_EQ(item->Parent(), i % 3 == 0 ? nullptr : made[static_cast<std::size_t>(i - i % 3)]);
  }
  tree.Items().Clear();
  EXPECT_EQ(tree.Items().Count(), 0);
  EXPECT_EQ(tree.Items().Add(nullptr)->Index(), 0);
}

// Names are held as a prefix and a trailing number where they have one; every other name, and the
// parts a number would lose (leading zeros, digits past an int), must come back unchanged.
TEST(TreeItems, NamesReadBackAsTheyWereSetAndRenderEscaped) {
  TIWTreeView tree(nullptr);
  const std::vector<std::string> names = {"tvUsers12", "tvUsers0",    "tv007",  "abc",  "42",
                                          "a1b2",      "x2147483648", "x99999999999", "<b>&7", ""};
  for (const std::string& name : names) {
    TIWTreeViewItem* item = tree.Items().Add(nullptr);
    item->SetName(name);
    EXPECT_EQ(item->Name(), name);
    EXPECT_EQ(item->HasName(), !name.empty());
  }
  THtmlWriter w;
  tree.Render(w);
  EXPECT_NE(w.Str().find(" id=\"tv007\""), std::string::npos);
  EXPECT_NE(w.Str().find(" id=\"&lt;b&gt;&amp;7\""), std::string::npos);
  EXPECT_EQ(w.Str().find("<b>"), std::string::npos);
  tree.Items()[0]->SetName("");
  EXPECT_EQ(tree.Items()[0]->Name(), "");
  EXPECT_FALSE(tree.Items()[0]->HasName());
}

// Each distinct URL is held once, under a number, also past the table's first block; an item's
// icon is a class on the item whose rule draws the image before the caption, for a leaf always
// and for an item with children by its open or closed state.
TEST(TreeItems, ImageURLsReadBackAndRenderAsClassesDrawnBeforeTheCaption) {
  std::vector<TImageURL> urls;
  for (int i = 0; i < 2100; ++i) urls.emplace_back("/files/image" + std::to_string(i) + ".gif");
  for (int i = 0; i < 2100; ++i) {
    EXPECT_EQ(urls[static_cast<std::size_t>(i)].Str(), "/files/image" + std::to_string(i) + ".gif");
    EXPECT_EQ(urls[static_cast<std::size_t>(i)], TImageURL("/files/image" + std::to_string(i) + ".gif"));
  }
  EXPECT_TRUE(TImageURL().empty());
  EXPECT_TRUE(TImageURL("").empty());
  EXPECT_EQ(TImageURL().Str(), "");

  TIWTreeView tree(nullptr);
  TIWTreeViewItem* parent = tree.Items().Add(nullptr);
  parent->SetOpenImageURL("/files/open.gif");
  parent->SetClosedImageURL("/files/closed\".gif");
  TIWTreeViewItem* leaf = tree.Items().Add(parent);
  leaf->SetImageURL("/files/leaf.gif");
  leaf->SetCaption("leaf");
  THtmlWriter w;
  tree.Render(w);
  const std::string html = w.Str(), css = w.StyleSheet();
  std::smatch item;
  ASSERT_TRUE(std::regex_search(html, item, std::regex("<span class=\"kel-item (k\\w+)\"[^>]*>leaf</span>")));
  EXPECT_NE(css.find("." + item[1].str() + "::before{display:inline-block;background-image:url(\"/files/leaf.gif\")}"),
            std::string::npos);
  ASSERT_TRUE(std::regex_search(html, item, std::regex("<span class=\"kel-item (k\\w+) (k\\w+)\"[^>]*data-index=\"0\"")));
  EXPECT_NE(css.find(".kel-open>." + item[1].str() + "::before{display:inline-block;background-image:url(\"/files/open.gif\")}"),
            std::string::npos);
  EXPECT_NE(css.find(".kel-closed>." + item[2].str() + "::before{display:inline-block;background-image:url(\"/files/closed\\\".gif\")}"),
            std::string::npos);
  EXPECT_EQ(html.find("kel-icon"), std::string::npos) << "no element of its own";
}

}  // namespace
