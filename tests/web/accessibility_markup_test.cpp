// The markup that keyboard and screen-reader use rests on: readable colours, the document order
// that gives the tab order, the label that names an input, and the message that marks one.
#include <gtest/gtest.h>

#include <regex>

#include "web/controls/button.h"
#include "web/controls/containers.h"
#include "web/controls/edit.h"
#include "web/controls/label.h"
#include "web/engine/contrast.h"

namespace {

TEST(Contrast, ColoursBelowTheRatioAreDarkenedJustEnoughAndOthersKept) {
  const TColor tabBlue = ColorFromRGB(0x77, 0x98, 0xC4), red = ColorFromRGB(0xFF, 0, 0);
  EXPECT_NEAR(ContrastRatio(clWhite, tabBlue), 2.97, 0.01);
  EXPECT_NEAR(ContrastRatio(red, clWhite), 4.0, 0.01);
  struct TCase {
    TColor Text, Background;
    bool Kept;
  } cases[] = {{clWhite, tabBlue, false}, {red, clWhite, false}, {clBlack, clWhite, true},
               {ColorFromRGB(0, 0, 0xFF), clWhite, true}, {ColorFromRGB(0x80, 0x80, 0x80), ColorFromRGB(0x70, 0x70, 0x70), false}};
  for (const TCase& c : cases) {
    TColor text = c.Text, background = c.Background;
    MakeReadable(text, background);
    EXPECT_GE(ContrastRatio(text, background), kReadableContrast);
    EXPECT_EQ(text == c.Text && background == c.Background, c.Kept);
  }
  TColor text = clWhite, background = tabBlue;
  MakeReadable(text, background);
  EXPECT_EQ(text, clWhite) << "white text keeps its colour; the tab darkens";
  EXPECT_LT(ContrastRatio(clWhite, background), kReadableContrast + 0.3) << "no darker than it needs";
}

TEST(TabOrder, DocumentOrderFollowsTabOrderWithoutPositiveTabindexAndOthersKeepTheirPlaces) {
  TIWRegion region(nullptr);
  region.SetName("Region");
  std::vector<std::unique_ptr<TIWControl>> controls;
  auto add = [&](TIWControl* c, const char* name, int tabOrder) {
    controls.emplace_back(c);
    c->SetName(name);
    c->SetTabOrder(tabOrder);
    c->SetParent(&region);
  };
  add(new TIWButton(nullptr), "btC", 2);
  add(new TIWLabel(nullptr), "lbNote", -1);
  add(new TIWButton(nullptr), "btA", 0);
  add(new TIWEdit(nullptr), "edB", 1);
  THtmlWriter w;
  region.Render(w);
  const std::string html = w.Str();
  std::vector<std::string> order;
  const std::regex id(R"re( id="(\w+)")re");
  for (std::sregex_iterator it(html.begin(), html.end(), id), end; it != end; ++it) order.push_back((*it)[1]);
  EXPECT_EQ(order, (std::vector<std::string>{"Region", "btA", "lbNote", "edB", "btC"}));
  EXPECT_EQ(html.find("tabindex"), std::string::npos);
}

TEST(CaptionLabel, TheLabelBesideOrAboveAnInputNamesItAndAButtonAfterItDoesWhenThereIsNone) {
  TIWRegion region(nullptr);
  std::vector<std::unique_ptr<TIWControl>> controls;
  auto add = [&](TIWControl* c, const char* name, int left, int top, int width, int height) {
    controls.emplace_back(c);
    c->SetName(name);
    c->SetLeft(left), c->SetTop(top), c->SetWidth(width), c->SetHeight(height);
    c->SetParent(&region);
    return c;
  };
  auto* lbName = static_cast<TIWLabel*>(add(new TIWLabel(nullptr), "lbName", 16, 16, 69, 16));
  lbName->SetCaption("User Name");
  auto* lbAbove = static_cast<TIWLabel*>(add(new TIWLabel(nullptr), "lbAbove", 16, 60, 100, 16));
  lbAbove->SetCaption("Notes");
  auto* btAdd = static_cast<TIWButton*>(add(new TIWButton(nullptr), "btAdd", 260, 198, 90, 25));
  btAdd->SetCaption("Add Policy");
  TIWControl* beside = add(new TIWEdit(nullptr), "edName", 120, 16, 191, 21);
  TIWControl* below = add(new TIWEdit(nullptr), "edNotes", 16, 80, 191, 21);
  TIWControl* withButton = add(new TIWEdit(nullptr), "edPolicy", 16, 200, 200, 21);
  TIWControl* alone = add(new TIWEdit(nullptr), "edAlone", 400, 300, 100, 21);
  auto named = [](const TIWControl& c) {
    THtmlWriter w;
    c.Render(w);
    std::smatch m;
    return std::regex_search(w.Str(), m, std::regex(R"re(aria-labelledby="(\w+)")re")) ? m[1].str() : std::string();
  };
  EXPECT_EQ(named(*beside), "lbName");
  EXPECT_EQ(named(*below), "lbAbove");
  EXPECT_EQ(named(*withButton), "btAdd");
  EXPECT_EQ(named(*alone), "");
}

// A message label is a live region; the input it is for is invalid and described by it only while
// it shows a text, and only when it is visible.
TEST(MessageLabel, MarksItsInputWhileItShowsATextAndIsAlwaysALiveRegion) {
  TComponent page(nullptr);
  auto* region = Make<TIWRegion>(&page);
  region->SetName("Region");
  auto* edit = Make<TIWEdit>(&page);
  edit->SetName("edName");
  edit->SetParent(region);
  auto* message = Make<TIWLabel>(&page);
  message->SetName("lbMessage");
  message->SetParent(region);
  message->SetLiveRegion(true);
  const auto render = [](const TIWControl& c) {
    THtmlWriter w;
    c.Render(w);
    return w.Take();
  };
  EXPECT_NE(render(*message).find(" role=\"status\""), std::string::npos);
  const struct {
    const char* What;
    const char* For;
    const char* Caption;
    bool Visible;
    bool Marked;
  } cases[] = {{"a text for the input", "edName", "The name is taken.", true, true},
               {"no text", "edName", "", true, false},
               {"a hidden message", "edName", "The name is taken.", false, false},
               {"a text for another input", "edOther", "The name is taken.", true, false}};
  for (const auto& c : cases) {
    message->SetMessageFor(c.For);
    message->SetCaption(c.Caption);
    message->SetVisible(c.Visible);
    const std::string html = render(*edit);
    EXPECT_EQ(html.find(" aria-invalid=\"true\" aria-describedby=\"lbMessage\"") != std::string::npos, c.Marked) << c.What << ": " << html;
    EXPECT_EQ(html.find("aria-invalid") != std::string::npos, c.Marked) << c.What;
  }
}
}  // namespace
