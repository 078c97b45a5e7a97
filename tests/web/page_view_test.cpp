// Partial updates never leave the browser with a stale page: after every event of a sequence the
// page as the browser has patched it (each control's HTML, each tree item replaced by its
// data-index) equals a fresh rendering of every control, and the browser has every style class the
// fresh rendering uses. The page has a tree with nested items, labels, an edit and buttons that
// its render rule enables and disables; the events move the selection, rename, open and close,
// recolour, add and delete items, and change what stands around the controls; in a tree longer
// than its window they open and close items, scroll, filter and move by type-ahead. Asynchronous
// events (a key typed in the edit) are answered through the same view, so the same holds after them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>

#include "web/controls/button.h"
#include "web/controls/containers.h"
#include "web/controls/edit.h"
#include "web/controls/label.h"
#include "web/controls/tree_view.h"
#include "web/engine/form.h"
#include "web/engine/request_cycle.h"
#include "web/engine/test_session.h"

namespace {
using nlohmann::json;

template <class T>
T* Place(TIWAppForm& Page, TIWContainer& Parent, const std::string& Name, int Left, int Top) {
  auto* c = new T(&Page);
  c->SetName(Name);
  c->SetParent(&Parent);
  c->SetLeft(Left);
  c->SetTop(Top);
  c->SetWidth(100);
  c->SetHeight(20);
  return c;
}

// The page: tvTree (two parents with children) with handlers that work on its selection.
struct TFixturePage {
  explicit TFixturePage(TIWApplication& App) : Page(*App.AdoptForm(std::make_unique<TIWAppForm>(nullptr))) {
    Page.Color = clWhite;
    Region = Place<TIWRegion>(Page, Page, "rgMain", 0, 0);
    Tree = Place<TIWTreeView>(Page, *Region, "tvTree", 120, 40);
    lbName = Place<TIWLabel>(Page, *Region, "lbName", 0, 10);
    lbName->SetCaption("Name");
    lbTree = Place<TIWLabel>(Page, *Region, "lbTree", 0, 40);  // names the tree beside it
    lbTree->SetCaption("Items");
    edName = Place<TIWEdit>(Page, *Region, "edName", 110, 10);
    edCode = Place<TIWEdit>(Page, *Region, "edCode", 600, 0);
    // A tree with no label and no hint: the button after it names it while it has a caption.
    tvCodes = Place<TIWTreeView>(Page, *Region, "tvCodes", 600, 40);
    btGo = Place<TIWButton>(Page, *Region, "btGo", 710, 40);
    btGo->SetCaption("Go");
    lbStatus = Place<TIWLabel>(Page, *Region, "lbStatus", 0, 300);
    Tabs = Place<TIWTabControl>(Page, *Region, "tcMain", 300, 0);
    for (const char* name : {"tpOne", "tpTwo"}) {
      auto* tab = Place<TIWTabPage>(Page, *Tabs, name, 0, 20);
      tab->SetTitle(name);
      Place<TIWLabel>(Page, *tab, std::string("lb") + name, 0, 0)->SetCaption(name);
    }
    for (int p = 0; p < 2; ++p) {
      TIWTreeViewItem* parent = AddItem(nullptr, "Parent " + std::to_string(p));
      for (int c = 0; c < 3; ++c) AddItem(parent, "Child " + std::to_string(p) + "." + std::to_string(c));
    }
    Tree->OnTreeItemClick = [this](TObject*, TIWTreeViewItem* Item) {
      if (TIWTreeViewItem* old = Tree->Selected()) {
        old->Font().SetColor(clBlue);
        old->SetCaption(Plain(*old));
      }
      Tree->SetSelected(Item);
      Item->Font().SetColor(clWhite);
      Item->SetCaption("<span style=\"background-color:blue\">" + Plain(*Item) + "</span>");
    };
    const std::pair<const char*, std::function<void()>> buttons[] = {
        {"btRename", [this] { Selected().SetCaption(edName->Text); }},
        {"btToggle", [this] { Selected().SetExpanded(!Selected().Expanded()); }},
        {"btIcon", [this] { Selected().SetOpenImageURL("/files/other.gif"); }},
        {"btId", [this] { Selected().SetName("tvOther" + std::to_string(Selected().Index())); }},
        {"btAdd", [this] { AddItem(&Selected(), "New " + std::to_string(Tree->Items().Count())); }},
        {"btDelete", [this] { Tree->Items().Delete(Selected().Index()); }},
        {"btRenameAll",
         [this] {
           for (int i = 0; i < Tree->Items().Count(); ++i) Tree->Items()[i]->SetCaption("Renamed " + std::to_string(i));
         }},
        {"btFonts",
         [this] {
           for (int i = 0; i < Tree->Items().Count(); i += 2) Tree->Items()[i]->Font().SetColor(clRed);
         }},
        {"btUnselect", [this] { Tree->SetSelected(nullptr); }},
        {"btAddMany",
         [this] {
           for (int i = 0; i < 300; ++i) AddItem(nullptr, "Extra " + std::to_string(i));
         }},
        {"btNoName", [this] { lbTree->SetCaption(lbTree->Caption().empty() ? "Items" : ""); }},
        {"btMove", [this] { lbTree->SetTop(lbTree->Top() + 40); }},
        {"btColor", [this] { Region->SetColor(Region->Color() == clNone ? ColorFromRGB(0, 0, 0x80) : clNone); }},
        {"btRegionFont", [this] { Region->Font()->SetColor(clRed); }},
        {"btHint", [this] { Tree->SetHint(Tree->Hint().empty() ? "The tree" : ""); }},
        {"btLabelFont", [this] { lbStatus->Font()->SetColor(ColorFromRGB(0xF0, 0xF0, 0xF0)); }},
        {"btTabTitle", [this] { Tabs->Pages(1)->SetTitle("Second"); }},
        {"btTabColor", [this] { Tabs->SetActiveTabColor(ColorFromRGB(0xE0, 0xE0, 0xFF)); }},
        {"btTabFont", [this] { Tabs->ActiveTabFont()->SetColor(clRed); }},
        {"btFirstTab", [this] { Tabs->SetActivePage(0); }},
        {"btFilter", [this] { Tree->SetFilter(edName->Text); }},
        {"btPending", [this] { Pending(); }},
    };
    int top = 340;
    for (const auto& [name, action] : buttons) {
      auto* b = Place<TIWButton>(Page, *Region, name, 0, top += 30);
      b->SetCaption(name);
      b->OnClick = [run = action](TObject*) { run(); };
    }
    // What is typed names a change, as an application's key-up handler makes one.
    edName->OnAsyncKeyUp = [this](TObject*, TStringList*) {
      const std::string& t = edName->Text;
      if (t == "red item") Tree->Items()[1]->Font().SetColor(ColorFromRGB(0xC0, 0x10, 0x10));
      else if (t == "hide tab") Tabs->Pages(1)->SetVisible(false);
      else if (t == "tab title") Tabs->Pages(0)->SetTitle("First");
      else if (t == "second tab") Tabs->SetActivePage(1);
      else if (t == "region colour") Region->SetColor(ColorFromRGB(0xE0, 0xF0, 0xE0));
      else if (t == "disable me") edName->SetEnabled(false);
      else if (t == "hint me") edName->SetHint("Type a name");
      else if (t == "colour me") edName->Font()->SetColor(ColorFromRGB(0x80, 0, 0));
      else if (t == "name label") lbName->SetCaption("Name (typed)");
      else if (t == "pending") Pending();
    };
    Page.OnRender = [this](TObject*) {
      lbStatus->SetCaption(std::to_string(Tree->Items().Count()) + " items");
      const bool selected = Tree->Selected() != nullptr;
      for (const char* name : {"btRename", "btToggle", "btIcon", "btId", "btAdd", "btDelete"})
        static_cast<TIWButton*>(Page.FindComponent(name))->SetEnabled(selected);
    };
    Page.Show();
  }

  TIWTreeViewItem* AddItem(TIWTreeViewItem* Parent, const std::string& Text) {
    TIWTreeViewItem* item = Tree->Items().Add(Parent);
    item->SetCaption(Text);
    item->SetPlainText(Text);
    item->SetName("tvTree" + std::to_string(item->Index()));
    item->SetImageURL("/files/leaf.gif");
    item->SetOpenImageURL("/files/open.gif");
    item->SetClosedImageURL("/files/closed.gif");
    return item;
  }
  static std::string Plain(const TIWTreeViewItem& Item) { return *Item.PlainText(); }
  TIWTreeViewItem& Selected() { return *Tree->Selected(); }

  TIWAppForm& Page;
  TIWRegion* Region;
  TIWTreeView* Tree;
  TIWLabel* lbName;
  TIWLabel* lbTree;
  TIWEdit* edName;
  TIWLabel* lbStatus;
  TIWTabControl* Tabs;
  TIWEdit* edCode;
  TIWTreeView* tvCodes;
  TIWButton* btGo;
  std::function<void()> Pending;  // what btPending and the key-up "pending" change
};

// The controls of the page as a fresh rendering shows them: a leaf by its name, a container's own
// markup (start tag and frame) as "frame:" and its name; the style classes used.
std::map<std::string, std::string> Fresh(const TIWContainer& Container, std::set<std::string>* Styles) {
  std::map<std::string, std::string> html;
  for (const TIWControl* c : Container.ControlList()) {
    if (auto* inner = dynamic_cast<const TIWContainer*>(c)) {
      THtmlWriter w;
      if (c->IsShowing()) {
        c->RenderStartTag(w);
        inner->RenderFrame(w);
      }
      html["frame:" + c->Name()] = w.Take();
      html.merge(Fresh(*inner, Styles));
      continue;
    }
    THtmlWriter w;
    if (c->IsShowing()) c->Render(w);
    for (const auto& [name, rule] : w.StyleRules()) Styles->insert(name);
    html[c->Name()] = w.Take();
  }
  return html;
}

// Replaces the element whose data-index is Index inside Html, as the browser runtime does.
void ReplacePart(std::string& Html, int Index, const std::string& Part) {
  const std::size_t attr = Html.find(" data-index=\"" + std::to_string(Index) + "\"");
  ASSERT_NE(attr, std::string::npos) << "no item " << Index;
  const std::size_t begin = Html.rfind("<span", attr);
  std::size_t at = begin + 1;
  for (int depth = 1; depth > 0;) {
    const std::size_t open = Html.find("<span", at), close = Html.find("</span>", at);
    ASSERT_NE(close, std::string::npos);
    if (open < close) {
      ++depth;
      at = open + 1;
    } else {
      --depth;
      at = close + 7;
    }
  }
  Html.replace(begin, at - begin, Part);
}

class PageViewTest : public ::testing::Test {
 protected:
  PageViewTest() : Fixture(Session.App()) { Reload(); }

  // A full rendering, as the browser loads it.
  void Reload() {
    Session.Render();
    Browser = Fresh(Fixture.Page, &BrowserStyles);
  }

  // A click sent in the background with the edit's typed text; answers whether it was patched.
  bool Click(const std::string& Control, const std::string& Arg = "", const std::string& Tab = "0") {
    return Send(Control, "click", Arg, Tab);
  }

  // A key typed in the edit, answered asynchronously.
  bool KeyUp(const std::string& Text) {
    Typed = Text;
    return Send("edName", "keyup", "", "0", RunAsyncEvent);
  }

  bool Send(const std::string& Control, const std::string& Event, const std::string& Arg, const std::string& Tab = "0",
            std::string (*Answer)(TIWApplication&, const TPageEvent&, TEventOutcome*) = RunPartialEvent) {
    // What the user typed shows in the browser as the server would render it.
    Fixture.edName->Text = Typed;
    Fixture.Tabs->ApplyValue(Tab);  // a tab switched in the browser
    std::set<std::string> ignored;
    auto typed = Fresh(Fixture.Page, &ignored);
    Browser["edName"] = typed["edName"];
    Browser["frame:tcMain"] = typed["frame:tcMain"];
    TPageEvent event{.PageId = Fixture.Page.PageId(), .Control = Control, .Event = Event, .Arg = Arg,
                     .Values = {{"edName", Typed}, {"tcMain", Tab}}};
    const json reply = json::parse(Answer(Session.App(), event, nullptr));
    if (reply.contains("reload")) {
      Reload();
      return false;
    }
    for (const auto& c : reply["controls"]) {
      const std::string id = c["id"];
      EXPECT_TRUE(Browser.contains(id)) << id;
      if (c.contains("html")) Browser[id] = c["html"];
      else
        for (const auto& p : c["parts"]) ReplacePart(Browser[id], p["index"], p["html"]);
    }
    for (const auto& [name, rule] : reply["styles"].items()) BrowserStyles.insert(name);
    return true;
  }

  // The browser's page is the page as it stands.
  void ExpectCurrent(const std::string& After) {
    std::set<std::string> styles;
    const auto fresh = Fresh(Fixture.Page, &styles);
    for (const auto& [name, html] : fresh) {
      const std::string& shown = Browser[name];
      const auto at = static_cast<std::size_t>(std::mismatch(shown.begin(), shown.end(), html.begin(), html.end()).first - shown.begin());
      EXPECT_TRUE(shown == html) << name << " after " << After << " differs at " << at << ": shown \""
                                 << shown.substr(at > 40 ? at - 40 : 0, 120) << "\", fresh \""
                                 << html.substr(at > 40 ? at - 40 : 0, 120) << "\"";
    }
    for (const std::string& style : styles) EXPECT_TRUE(BrowserStyles.contains(style)) << style << " after " << After;
  }

  TIWTestSession Session;
  TFixturePage Fixture;
  std::map<std::string, std::string> Browser;
  std::set<std::string> BrowserStyles;
  std::string Typed;
};

TEST_F(PageViewTest, APatchedPageEqualsAFreshRenderingAfterEveryEvent) {
  const struct {
    const char* Control;
    const char* Arg;
    const char* Typed;
    bool Patched;
  } steps[] = {
      {"tvTree", "1", "", true},          {"tvTree", "5", "", true},         {"tvTree", "5", "", true},
      {"btRename", "", "Fünf &amp; <b>5</b>", true}, {"tvTree", "0", "", true},       {"btToggle", "", "", true},
      {"btToggle", "", "", true},         {"btIcon", "", "", true},          {"btId", "", "", true},            {"btAdd", "", "", true},
      {"tvTree", "8", "", true},          {"tvTree", "2", "", true},         {"btDelete", "", "", true},
      {"btFonts", "", "", true},          {"tvTree", "3", "", true},         {"btRenameAll", "", "", true},
      {"btUnselect", "", "", true},       {"tvTree", "4", "", true},         {"btNoName", "", "", true},
      {"btNoName", "", "", true},         {"btMove", "", "", true},          {"btColor", "", "", false},
      {"btColor", "", "", false},         {"btRegionFont", "", "", false},   {"tvTree", "1", "", true},
      {"btHint", "", "", true},           {"btLabelFont", "", "", true},     {"tvTree", "0", "", true},
      {"btTabTitle", "", "", false},      {"btTabColor", "", "", false},     {"btTabFont", "", "", false},
      {"tvTree", "2", "", true},
  };
  for (const auto& step : steps) {
    const std::string after = std::string(step.Control) + " " + step.Arg;
    Typed = step.Typed;
    EXPECT_EQ(Click(step.Control, step.Arg), step.Patched) << after;
    ExpectCurrent(after);
  }
  // A tab switched in the browser is no change; one the server switches back is.
  EXPECT_TRUE(Click("tvTree", "1", "1"));
  ExpectCurrent("a tab switched in the browser");
  EXPECT_FALSE(Click("btFirstTab", "", "1"));
  ExpectCurrent("the first tab shown by the server");
}

// More item changes than the tree lists come back as the whole tree, and a fresh look after a
// full rendering starts over: neither leaves a change behind.
TEST_F(PageViewTest, ManyChangesAndLooksAfterAReloadMissNothing) {
  ASSERT_TRUE(Click("btAddMany"));
  ExpectCurrent("items added");
  ASSERT_TRUE(Click("tvTree", "1"));
  ExpectCurrent("a click");
  ASSERT_TRUE(Click("btRenameAll"));
  ExpectCurrent("every item renamed");
  Reload();
  ASSERT_TRUE(Click("tvTree", "200"));
  ExpectCurrent("a click after a reload");
  ASSERT_TRUE(Click("tvTree", "201"));
  ExpectCurrent("the next click");
}
// In a tree longer than its window the browser holds a window of rows; opening and closing
// items, scrolling, type-ahead beyond the window and filtering bring it the rows now shown, and
// clicks on items in and out of the window patch only what it holds.
TEST_F(PageViewTest, APatchedLongTreeEqualsAFreshRenderingWhileExpandingScrollingAndFiltering) {
  ASSERT_TRUE(Click("btAddMany"));  // 308 items: two parents with three children each, 300 more
  ExpectCurrent("items added");
  const struct {
    const char* Control;
    const char* Event;
    const char* Arg;
    const char* Typed;
  } steps[] = {
      {"tvTree", "click", "1", ""},        {"tvTree", "collapse", "0", ""},      {"tvTree", "scroll", "150", ""},
      {"tvTree", "click", "250", ""},      {"tvTree", "click", "1", ""},         {"tvTree", "expand", "0", ""},
      {"tvTree", "expand", "3", ""},       {"tvTree", "find", "0,0,extra 29", ""}, {"tvTree", "click", "37", ""},
      {"btFilter", "click", "", "extra 1"}, {"tvTree", "click", "130", ""},      {"tvTree", "scroll", "50", ""},
      {"tvTree", "find", "8,0,EXTRA 199", ""}, {"btFilter", "click", "", "child 1"}, {"tvTree", "collapse", "4", ""},
      {"tvTree", "click", "4", ""},        {"btFilter", "click", "", "parent"},  {"tvTree", "expand", "4", ""},
      {"btFilter", "click", "", ""},       {"tvTree", "scroll", "100000", ""},   {"btAddMany", "click", "", ""},
      {"tvTree", "click", "600", ""},      {"btDelete", "click", "", ""},        {"tvTree", "scroll", "0", ""},
  };
  for (const auto& step : steps) {
    const std::string after = std::string(step.Control) + " " + step.Event + " " + step.Arg + " " + step.Typed;
    Typed = step.Typed;
    EXPECT_TRUE(Send(step.Control, step.Event, step.Arg)) << after;
    ExpectCurrent(after);
  }
}

// An async event sends every change as a click does: the style rules its changes use, what it did
// to containers (by a reload, as a click's), and the control that raised it; an edit's typed text
// is no change. Each step also runs after a partial click, whose view the async event takes on.
TEST_F(PageViewTest, AnAsyncEventSendsEveryChangeThroughTheView) {
  const struct {
    const char* Typed;
    bool Patched;
  } steps[] = {
      {"a", true},          {"red item", true},    {"tab title", false}, {"second tab", false}, {"hide tab", false},
      {"region colour", false}, {"colour me", true}, {"hint me", true},    {"name label", true}, {"disable me", true},
  };
  for (const auto& step : steps) {
    Fixture.edName->SetEnabled(true);
    ASSERT_TRUE(Click("tvTree", "0")) << step.Typed;
    EXPECT_EQ(KeyUp(step.Typed), step.Patched) << step.Typed;
    ExpectCurrent(step.Typed);
  }
}
// Every setter of what a control renders reaches the browser, on leaves and on containers, from a
// click and from an async event: among them captions that stay, and ones that come or go and with
// that change the control they name.
TEST_F(PageViewTest, AChangeThroughEverySetterReachesTheBrowser) {
  TFixturePage& f = Fixture;
  auto flip = [](const std::string& Text, const std::string& Other) { return Text == Other ? Text + " 2" : Other; };
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"left", [&] { f.lbStatus->SetLeft(f.lbStatus->Left() + 7); }},
      {"top", [&] { f.edCode->SetTop(f.edCode->Top() + 7); }},
      {"width", [&] { f.btGo->SetWidth(f.btGo->Width() + 7); }},
      {"height", [&] { f.Tree->SetHeight(f.Tree->Height() + 7); }},
      {"colour", [&] { f.lbStatus->SetColor(f.lbStatus->Color() == clNone ? ColorFromRGB(0xFF, 0xFF, 0xC0) : clNone); }},
      {"hint", [&] { f.edCode->SetHint(f.edCode->Hint().empty() ? "A code" : ""); }},
      {"tab order", [&] { f.btGo->SetTabOrder(f.btGo->TabOrder() == 1 ? 2 : 1); }},
      {"visible", [&] { f.lbTree->SetVisible(!f.lbTree->Visible()); }},
      {"enabled", [&] { f.btGo->SetEnabled(!f.btGo->Enabled()); }},
      {"font", [&] { f.btGo->Font()->SetColor(std::as_const(*f.btGo).Font().Color == clRed ? clBlue : clRed); }},
      {"label caption", [&] { f.lbTree->SetCaption(flip(f.lbTree->Caption(), "Items")); }},
      {"label caption gone", [&] { f.lbTree->SetCaption(f.lbTree->Caption().empty() ? "Items" : ""); }},
      {"label word wrap", [&] { f.lbStatus->SetWordWrap(!f.lbStatus->WordWrap()); }},
      {"label live region", [&] { f.lbStatus->SetLiveRegion(!f.lbStatus->LiveRegion()); }},
      {"label message for", [&] { f.lbStatus->SetMessageFor(f.lbStatus->MessageFor().empty() ? "edCode" : ""); }},
      {"message label caption", [&] { f.lbStatus->SetCaption(f.lbStatus->Caption().empty() ? "Wrong" : ""); }},
      {"button caption", [&] { f.btGo->SetCaption(flip(f.btGo->Caption(), "Go")); }},
      {"button caption gone", [&] { f.btGo->SetCaption(f.btGo->Caption().empty() ? "Go" : ""); }},
      {"button script", [&] { f.btGo->SetClickScript(f.btGo->ClickScript().empty() ? "return false;" : ""); }},
      {"button default", [&] { f.btGo->SetDefault(!f.btGo->Default()); }},
      {"region border", [&] { f.Region->SetBorderWidth(f.Region->BorderWidth() == 0 ? 2 : 0); }},
      {"region border colour", [&] { f.Region->SetBorderColor(f.Region->BorderColor() == clRed ? clBlack : clRed); }},
      {"region enabled", [&] { f.Region->SetEnabled(!f.Region->Enabled()); }},
      {"tab title", [&] { f.Tabs->Pages(0)->SetTitle(flip(f.Tabs->Pages(0)->Title(), "tpOne")); }},
      {"tab visible", [&] { f.Tabs->Pages(1)->SetVisible(!f.Tabs->Pages(1)->Visible()); }},
      {"tab inactive colour", [&] { f.Tabs->SetInactiveTabColor(f.Tabs->InactiveTabColor() == clWhite ? clNone : clWhite); }},
      {"tab inactive font", [&] { f.Tabs->InactiveTabFont()->SetColor(ColorFromRGB(0, 0x80, 0)); }},
      {"tree hint", [&] { f.Tree->SetHint(f.Tree->Hint().empty() ? "Items" : ""); }},
      {"name", [&] { f.btGo->SetName(f.btGo->Name() == "btGo" ? "btGone" : "btGo"); }},
      {"edit text", [&] { f.edCode->Text = flip(f.edCode->Text, "A1"); }},
      {"edit placeholder", [&] { f.edCode->Placeholder = flip(f.edCode->Placeholder, "Code"); }},
      {"edit read-only", [&] { f.edCode->ReadOnly = !f.edCode->ReadOnly; }},
  };
  for (const bool async : {false, true})
    for (const auto& [what, change] : changes) {
      const std::string after = std::string(what) + (async ? " in an async event" : " in a click");
      f.Region->SetEnabled(true);  // buttons, the edit and the tree receive events
      ASSERT_TRUE(Click("tvTree", "0")) << after;
      ExpectCurrent("a click before " + after);
      f.Pending = change;
      if (async) KeyUp("pending");
      else Click("btPending");
      ExpectCurrent(after);
    }
}
}  // namespace
