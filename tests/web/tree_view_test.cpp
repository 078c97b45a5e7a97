// How tree items are held: in place from Add to Clear, with their names and image URLs stored in
// short forms that must read back exactly as they were set, and their icons rendered as classes.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "web/controls/tree_view.h"

namespace {

// An item that points at a text held elsewhere reads it in place, with its caption; the tree
// keeps what holds the text until its items go, and a tree whose items point at another tree's
// texts keeps them past that tree's Clear. A caption or text set later is the item's own.
TEST(TreeItems, TextsHeldElsewhereLiveAsLongAsTheItemsThatPointAtThem) {
  TIWTreeView tree(nullptr), other(nullptr);
  auto texts = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"alice", "b&b"});
  const std::weak_ptr<std::vector<std::string>> watch = texts;
  tree.HoldTexts(texts);
  for (const std::string& text : *texts) {
    TIWTreeViewItem* item = tree.Items().Add(nullptr);
    item->SetPlainTextRef(text);
    item->SetCaption(text == "b&b" ? "b&amp;b" : text);
  }
  other.ShareTexts(tree);
  other.Items().Add(nullptr)->SetPlainTextRef((*texts)[0]);
  texts.reset();
  TIWTreeViewItem& alice = *tree.Items()[0];
  EXPECT_EQ(alice.PlainText(), &(*watch.lock())[0]) << "the item points at the text, it holds no copy";
  EXPECT_EQ(alice.Caption(), "alice");
  EXPECT_FALSE(alice.OwnsPlainText());
  EXPECT_EQ(tree.Items()[1]->Caption(), "b&amp;b");
  EXPECT_EQ(*tree.Items()[1]->PlainText(), "b&b");
  alice.SetCaption("<b>alice</b>");
  alice.SetPlainText("alicia");
  EXPECT_EQ(alice.Caption(), "<b>alice</b>");
  EXPECT_EQ(*alice.PlainText(), "alicia");
  EXPECT_TRUE(alice.OwnsPlainText());
  tree.Items().Clear();
  EXPECT_FALSE(watch.expired()) << "the other tree's item still points at a text";
  EXPECT_EQ(*other.Items()[0]->PlainText(), "alice");
  other.Items().Clear();
  EXPECT_TRUE(watch.expired());
}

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

// The rows a rendering holds, each as "text level posinset/setsize", and the gaps' heights.
struct TShown {
  std::vector<std::string> Rows;
  std::vector<int> Gaps;
};
TShown Shown(const TIWTreeView& Tree) {
  THtmlWriter w;
  Tree.Render(w);
  const std::string html = w.Str();
  TShown shown;
  const std::regex row("aria-level=\"(\\d+)\" aria-setsize=\"(\\d+)\" aria-posinset=\"(\\d+)\"[^>]*>([^<]*)</span>");
  for (std::sregex_iterator it(html.begin(), html.end(), row), end; it != end; ++it)
    shown.Rows.push_back((*it)[4].str() + " " + (*it)[1].str() + " " + (*it)[3].str() + "/" + (*it)[2].str());
  const std::regex gap("class=\"kel-gap\" style=\"--kel-rows:(\\d+)\"");
  for (std::sregex_iterator it(html.begin(), html.end(), gap), end; it != end; ++it) shown.Gaps.push_back(std::stoi((*it)[1]));
  return shown;
}

// Three parents with two children each, then 400 leaves: longer than a window.
struct TLongTree {
  TLongTree() {
    for (int p = 0; p < 3; ++p) {
      TIWTreeViewItem* parent = Add(nullptr, "Parent " + std::to_string(p));
      for (int c = 0; c < 2; ++c) Add(parent, "Child " + std::to_string(p) + "." + std::to_string(c));
    }
    for (int i = 0; i < 400; ++i) Add(nullptr, "Leaf " + std::to_string(i));
  }
  TIWTreeViewItem* Add(TIWTreeViewItem* Parent, const std::string& Text) {
    TIWTreeViewItem* item = Tree.Items().Add(Parent);
    item->SetCaption(Text);
    return item;
  }
  TIWTreeView Tree{nullptr};
};

// Texts by number for items of a kind.
class TTexts : public TTreeItemTexts {
 public:
  explicit TTexts(std::vector<std::string> Texts) : Values(std::move(Texts)) {}
  const std::string* Text(std::uint32_t Number) const override { return Number < Values.size() ? &Values[Number] : nullptr; }
  std::vector<std::string> Values;
};

// Every number's text is the number.
class TNumberTexts : public TTreeItemTexts {
 public:
  const std::string* Text(std::uint32_t Number) const override {
    return &Made.emplace_back(std::to_string(Number));
  }
  mutable std::deque<std::string> Made;
};

// Items of a kind are entries until asked for: the rows, a filter and type-ahead over a long tree
// make none but those rendered and found. Made, an item reads as one made by hand from the same
// text (its caption escaped, its name from its index as made, the kind's images), through deletes
// before it; the kind keeps its texts until Clear.
TEST(TreeItems, ItemsOfAKindAreMadeOnlyWhenAskedForAndReadAsIfMadeByHand) {
  TIWTreeView tree(nullptr);
  tree.SetName("tvUsers");
  std::vector<std::string> values;
  for (int i = 0; i < 1000; ++i) values.push_back(i == 1 ? "b&b" : "user" + std::to_string(i));
  auto texts = std::make_shared<TTexts>(values);
  const std::weak_ptr<TTexts> watch = texts;
  TIWTreeViewItems& items = tree.Items();
  const int kind = items.AddKind({texts, {"u.png", "o.png", "c.png"}, true});
  const int plain = items.AddKind({texts, {}, false});
  for (std::uint32_t i = 0; i < 1000; ++i) items.AddOfKind(i % 10 == 0 ? -1 : static_cast<int>(i - i % 10), i % 10 == 9 ? plain : kind, i);
  EXPECT_THROW(items.AddOfKind(-1, kind, 1000), EListError) << "a number without a text";
  EXPECT_THROW(items.AddOfKind(1000, kind, 0), EListError);
  items.AddKind({texts, {}, false});
  const int numbered = items.AddKind({std::make_shared<TNumberTexts>(), {}, false});
  EXPECT_THROW(items.AddKind({texts, {}, false}), EListError) << "past the kinds a tree holds";
  texts.reset();
  EXPECT_EQ(*items.PlainTextOf(15), "user15");
  EXPECT_EQ(items.ParentOf(15), 10);
  EXPECT_TRUE(items.HasChildren(10));
  EXPECT_FALSE(items.HasChildren(15));

  THtmlWriter w;
  tree.Render(w);
  ASSERT_TRUE(tree.DispatchEvent("find", "0,0,user612"));
  tree.SetFilter("user99");
  tree.Render(w);
  for (int i : {600, 975, 985}) EXPECT_TRUE(items.KindAt(i).has_value()) << i << " is still an entry";
  for (int i : {199, 612, 995}) EXPECT_FALSE(items.KindAt(i).has_value()) << i << " was rendered or found";
  EXPECT_EQ(*tree.Focused()->PlainText(), "user612");

  // Entries hold numbers below 2^18, and parents that stand close to those of the entries near them.
  for (std::uint32_t i = 0; i < 30; ++i) items.AddOfKind(-1, plain, i);
  items.AddOfKind(1020, kind, 8);
  const int far = items.AddOfKind(0, kind, 7), large = items.AddOfKind(-1, numbered, 300000);
  EXPECT_EQ(items.ParentOf(far), 0);
  EXPECT_FALSE(items.KindAt(far).has_value()) << "made at once";
  EXPECT_EQ(items[far]->Parent(), items[0]);
  EXPECT_EQ(*items.PlainTextOf(large), "300000");
  items.Delete(large);
  EXPECT_FALSE(items.KindAt(1).has_value()) << "a text that escaping changes is made at once";
  EXPECT_EQ(items[1]->Caption(), "b&amp;b");
  EXPECT_EQ(*items[1]->PlainText(), "b&b");
  items.Delete(20);  // with its children 21 to 29
  items.Delete(0);   // with 1 to 9
  TIWTreeViewItem& user35 = *items[15];
  EXPECT_EQ(*user35.PlainText(), "user35");
  EXPECT_EQ(user35.Caption(), "user35");
  EXPECT_EQ(user35.PlainText(), &watch.lock()->Values[35]) << "the item points at the kind's text";
  EXPECT_EQ(user35.Name(), "tvUsers35") << "named for the index it was made at";
  EXPECT_EQ(user35.Parent(), items[10]);
  EXPECT_EQ(*user35.Parent()->PlainText(), "user30");
  EXPECT_EQ(user35.ImageURL().Str(), "u.png");
  EXPECT_EQ(user35.OpenImageURL().Str(), "o.png");
  EXPECT_EQ(items[19]->Name(), "") << "a kind without names";
  EXPECT_TRUE(items[19]->ImageURL().empty());
  const int added = items.AddOfKind(10, kind, 2);
  EXPECT_EQ(items[added]->Name(), "tvUsers" + std::to_string(added)) << "made after a delete: named for its index";
  items.Clear();
  EXPECT_TRUE(watch.expired());
}

// The browser gets the window of shown rows, each with its place among its shown siblings, and
// gaps as high as the rows it does not hold; a closed item's children are not shown, a filter
// keeps the matches with their ancestors and what is under them.
TEST(TreeRows, AWindowOfTheShownRowsWithTheirPlacesAndGapsForTheRest) {
  TLongTree t;
  const int rows = TIWTreeView::WindowRows();
  TShown shown = Shown(t.Tree);
  ASSERT_EQ(shown.Rows.size(), static_cast<std::size_t>(rows));
  EXPECT_EQ(shown.Rows[0], "Parent 0 1 1/403");
  EXPECT_EQ(shown.Rows[2], "Child 0.1 2 2/2");
  EXPECT_EQ(shown.Rows[9], "Leaf 0 1 4/403");
  EXPECT_EQ(shown.Gaps, std::vector<int>{409 - rows}) << "only a gap after the window";
  t.Tree.SetWindowStart(5);
  shown = Shown(t.Tree);
  EXPECT_EQ(shown.Rows[0], "Child 1.1 2 2/2");
  EXPECT_EQ(shown.Gaps, (std::vector<int>{5, 409 - 5 - rows}));

  t.Tree.Items()[3]->SetExpanded(false);  // Parent 1
  t.Tree.SetWindowStart(100000);          // past the end: the window ends at the last row
  shown = Shown(t.Tree);
  EXPECT_EQ(t.Tree.RowCount(), 407);
  EXPECT_EQ(shown.Gaps, std::vector<int>{407 - rows});
  EXPECT_EQ(shown.Rows.back(), "Leaf 399 1 403/403");
  EXPECT_EQ(t.Tree.RowOf(*t.Tree.Items()[4]), -1) << "a child of a closed item is not shown";
  EXPECT_EQ(t.Tree.RowOf(*t.Tree.Items()[6]), 4);

  t.Tree.SetFilter("CHILD 2.1");
  EXPECT_EQ(t.Tree.WindowStart(), 0) << "a new filter shows its first rows";
  EXPECT_EQ(Shown(t.Tree).Rows, (std::vector<std::string>{"Parent 2 1 1/1", "Child 2.1 2 1/1"}));
  t.Tree.SetFilter("parent 1");
  t.Tree.Items()[3]->SetExpanded(true);
  EXPECT_EQ(Shown(t.Tree).Rows, (std::vector<std::string>{"Parent 1 1 1/1", "Child 1.0 2 1/2", "Child 1.1 2 2/2"}))
      << "everything under a match shows";
  t.Tree.SetFilter("nothing");
  EXPECT_TRUE(Shown(t.Tree).Rows.empty());
  EXPECT_TRUE(Shown(t.Tree).Gaps.empty());
}

// Type-ahead moves the tab stop to the next shown row whose text starts with the typed text,
// around the end, and the window to it; events naming nothing the tree has run nothing.
TEST(TreeRows, TypeAheadFindsPastTheWindowAndBadArgumentsAreRefused) {
  TLongTree t;
  ASSERT_TRUE(t.Tree.DispatchEvent("find", "0,0,leaf 39"));
  ASSERT_NE(t.Tree.Focused(), nullptr);
  EXPECT_EQ(t.Tree.Focused()->Caption(), "Leaf 39");
  ASSERT_TRUE(t.Tree.DispatchEvent("find", std::to_string(t.Tree.Focused()->Index()) + ",0,leaf 39"));
  EXPECT_EQ(t.Tree.Focused()->Caption(), "Leaf 390") << "a single search starts after the focused row";
  const int row = t.Tree.RowOf(*t.Tree.Focused());
  EXPECT_GE(row, t.Tree.WindowStart());
  EXPECT_LT(row, t.Tree.WindowStart() + TIWTreeView::WindowRows()) << "the window moved to it";
  ASSERT_TRUE(t.Tree.DispatchEvent("find", std::to_string(t.Tree.Focused()->Index()) + ",1,parent"));
  EXPECT_EQ(t.Tree.Focused()->Caption(), "Parent 0") << "around the end";
  EXPECT_EQ(t.Tree.WindowStart(), 0);
  int clicks = 0;
  t.Tree.OnTreeItemClick = [&](TObject*, TIWTreeViewItem*) { ++clicks; };
  for (const auto& [event, arg] : std::vector<std::pair<std::string, std::string>>{
           {"click", "-1"}, {"click", "409"}, {"click", "1x"}, {"click", ""}, {"expand", "1"}, {"collapse", "409"},
           {"scroll", "-3"}, {"scroll", "a"}, {"find", ""}, {"find", "0,2,a"}, {"find", "0,0,"}, {"find", "409,0,a"},
           {"find", "x,0,a"}, {"toggle", "0"}})
    EXPECT_FALSE(t.Tree.DispatchEvent(event, arg)) << event << " " << arg;
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(t.Tree.DispatchEvent("collapse", "0"));
  EXPECT_FALSE(t.Tree.Items()[0]->Expanded());
}

}  // namespace
