// Forms read from and written to the text format: every control kind, and the failures of binding.
#include <gtest/gtest.h>

#include "rtl/resources.h"
#include "rtl/stream.h"
#include "test_form.h"

namespace {

std::string Layout() { return std::string(*FindResource("TDesktopTestForm")); }

TEST(FormStream, ALayoutWithEveryControlKindIsReadAsWritten) {
  auto form = MakeForm<TDesktopTestForm>();
  EXPECT_EQ(form->Caption, "Every control");
  EXPECT_EQ(form->ClientWidth, 320);
  EXPECT_EQ(form->BorderStyle, TFormBorderStyle::bsDialog);
  EXPECT_EQ(form->Position, poScreenCenter);
  EXPECT_FALSE(form->Scaled);
  EXPECT_EQ(form->Font()->Height, -11);
  EXPECT_EQ(form->lbTitle->Caption, "Title 1.0");  // OnCreate ran once
  EXPECT_EQ(form->lbTitle->Alignment, taCenter);
  EXPECT_TRUE(form->lbTitle->Font()->Style.Contains(fsBold));
  EXPECT_EQ(form->lbLink->Font()->Color, clBlue);
  EXPECT_TRUE(form->lbLink->OnClick);
  EXPECT_EQ(form->imBanner->Picture()->Width(), 60);
  EXPECT_EQ(form->imBanner->Picture()->Height(), 20);
  EXPECT_EQ(form->rgKind->ItemIndex(), 1);
  EXPECT_EQ(form->rgKind->Items()->Count(), 2);
  EXPECT_EQ(form->tvTree->Images(), form->ilTree);
  EXPECT_EQ(form->ilTree->Count(), 2);
  EXPECT_EQ(form->btOK->ModalResult, mrOk);
  EXPECT_TRUE(form->btOK->Default);
  EXPECT_TRUE(form->btRaise->Cancel);
  EXPECT_EQ(form->Bevel1->Shape, TBevelShape::bsTopLine);
  // Aligned to the bottom edge of the client area, whatever the layout said.
  EXPECT_EQ(form->Bevel1->Top, 200);
  EXPECT_EQ(form->Bevel1->Width, 320);
  // A control's unset font fields come from the form.
  EXPECT_EQ(form->lbLink->EffectiveFont().Name, "MS Sans Serif");
  EXPECT_EQ(form->lbTitle->EffectiveFont().Name, "Arial");

  // Written back and read again, the layout says the same.
  const std::string written = WriteComponentText(*form);
  EXPECT_NE(written.find("Font.Height = -19"), std::string::npos);
  EXPECT_NE(written.find("Picture.ResourceName = 'TEST_banner'"), std::string::npos);
  EXPECT_NE(written.find("OnClick = lbLinkClick"), std::string::npos);
  TDesktopTestForm again(nullptr);
  ReadComponentText(written, again);
  EXPECT_EQ(WriteComponentText(again), written);
  EXPECT_EQ(again.ComponentCount(), form->ComponentCount());
}

TEST(FormStream, ControlsAreWrittenInPlacementOrderAndTheImageListAfterThem) {
  auto form = MakeForm<TDesktopTestForm>();
  ASSERT_EQ(form->ControlCount(), 9);  // the image list is no control
  EXPECT_EQ(form->Controls(0), form->imBanner);
  EXPECT_EQ(form->Controls(8), form->btRaise);
  EXPECT_THROW(form->Controls(9), EListError);
  EXPECT_EQ(form->btRaise->ParentForm(), form.get());
  const std::string written = WriteComponentText(*form);
  EXPECT_LT(written.find("object imBanner"), written.find("object btRaise"));
  EXPECT_LT(written.find("object btRaise"), written.find("object ilTree"));
}

struct BrokenLayout {
  const char* Change;
  const char* Replacement;
  const char* Message;
};

class FormStreamFailure : public ::testing::TestWithParam<BrokenLayout> {};

TEST_P(FormStreamFailure, RaisesNamingTheMissAndLeavesNothingBehind) {
  std::string text = Layout();
  const auto at = text.find(GetParam().Change);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, std::string(GetParam().Change).size(), GetParam().Replacement);
  TDesktopTestForm form(nullptr);
  try {
    ReadComponentText(text, form);
    FAIL() << "no error";
  } catch (const EStreamError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().Message), std::string::npos) << e.what();
  }
  EXPECT_EQ(form.ComponentCount(), 0);
  EXPECT_EQ(form.ControlCount(), 0);
  EXPECT_EQ(form.lbLink, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Misses, FormStreamFailure,
    ::testing::Values(BrokenLayout{"OnClick = lbLinkClick", "OnClick = lbLinkClicked", "Method lbLinkClicked not found"},
                      BrokenLayout{"OnChange = tvTreeChange", "OnChange = lbLinkClick", "does not fit event OnChange"},
                      BrokenLayout{"object lbLink: TLabel", "object lbLink2: TLabel", "Field lbLink of TDesktopTestForm has no component"},
                      BrokenLayout{"object lbLink: TLabel", "object lbLink: TButton", "Field lbLink needs a TLabel"},
                      BrokenLayout{"Images = ilTree", "Images = ilNone", "Unresolved reference to ilNone"},
                      BrokenLayout{"'TEST_banner'", "'TEST_none'", "Resource TEST_none not found"},
                      BrokenLayout{"Shape = bsTopLine", "Shape = bsTop", "Invalid value for property Shape"}));

TEST(FormStream, EachFormIsMadeAfreshFromItsLayout) {
  auto first = MakeForm<TDesktopTestForm>();
  auto second = MakeForm<TDesktopTestForm>();
  EXPECT_EQ(first->lbTitle->Caption, "Title 1.0");
  EXPECT_EQ(second->lbTitle->Caption, "Title 1.0");
  EXPECT_NE(first->lbTitle, second->lbTitle);
}

TEST(FormStream, MakeFormRefusesAClassThatIsNoForm) {
  EXPECT_THROW(MakeForm(TLabel::StaticClassInfo()), EInvalidCast);
  EXPECT_THROW(MakeForm(TForm::StaticClassInfo()), EStreamError);  // no layout named TForm
}

}  // namespace
