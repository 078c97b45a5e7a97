// The Version editor (shown value, typed text dropped, AllEqual over a selection) and the About box
// it opens: its layout, the title built at creation, the ways of closing it and its three links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/uIWAboutKELSecurity.h"
#include "designtime/designer.h"
#include "desktop/modal_runner.h"
#include "desktop/shell.h"

namespace {
// A component that stores its Version text, as a stored layout may give it one.
class TVersioned : public TComponent {
  KEL_CLASS
 public:
  using TComponent::TComponent;
  std::string Version;
};
const TClassInfo& TVersioned::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TVersioned>("TVersioned", &TComponent::StaticClassInfo()).Prop("Version", &TVersioned::Version).Build();
  return info;
}

class VersionEditorTest : public testing::Test {
 protected:
  TVersionEditor Editor(std::vector<TPersistent*> Selection) {
    return TVersionEditor(Designer, std::move(Selection), *GetPropInfo(TVersioned::StaticClassInfo(), "Version"));
  }
  TComponent Root{nullptr};
  TDesigner Designer{&Root};
  TVersioned* A = Versioned("A", "1.0");
  TVersioned* B = Versioned("B", "1.0");
  TVersioned* C = Versioned("C", "1.0.0");
  TVersioned* D = Versioned("D", "1.0 ");

 private:
  TVersioned* Versioned(const char* Name, const char* Version) {
    auto* v = new TVersioned(&Root);
    v->SetName(Name);
    v->Version = Version;
    return v;
  }
};

TEST_F(VersionEditorTest, ShowsThePackageVersionWhateverIsStoredAndDropsTypedText) {
  TVersionEditor editor = Editor({A});
  EXPECT_EQ(editor.GetValue(), "2.4.0.0");
  editor.SetValue("9.9");
  EXPECT_EQ(A->Version, "1.0");
  EXPECT_EQ(editor.GetValue(), "2.4.0.0");
  EXPECT_FALSE(Designer.IsModified());
  EXPECT_EQ(editor.GetAttributes(), (TPropertyAttributes{paDialog, paMultiSelect, paRevertable}));
}

TEST_F(VersionEditorTest, AllEqualComparesTheStoredTextsExactly) {
  struct Case {
    std::vector<TPersistent*> Selection;
    bool Equal;
  } cases[] = {
      {{C}, true}, {{A, B}, true}, {{A, C}, false}, {{A, B, C}, false}, {{A, D}, false}, {{C, A, B}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Editor(c.Selection).AllEqual(), c.Equal) << c.Selection.size();
}

// Runs Edit with a runner that does Act on the box and answers its modal result; keeps what the
// box showed.
struct TShownBox {
  std::vector<std::string> Titles;
  TComponentRef<TForm> LastBox;
};

TShownBox RunAbout(TVersionEditor& Editor, const std::function<void(TfrmAboutKelUtilities&)>& Act, int Times = 1) {
  TShownBox shown;
  TScopedModalRunner runner([&](TForm& Form) {
    auto& box = dynamic_cast<TfrmAboutKelUtilities&>(Form);
    shown.Titles.push_back(box.labTitle->Caption);
    shown.LastBox = &box;
    Act(box);
    return box.ModalResult();
  });
  for (int i = 0; i < Times; ++i) Editor.Edit();
  return shown;
}

TEST_F(VersionEditorTest, EachOpeningShowsAFreshBoxWithTheVersionOnceInItsTitle) {
  TVersionEditor editor = Editor({A});
  TShownBox shown = RunAbout(editor, [](TfrmAboutKelUtilities& Box) { Box.btnOK->Click(); }, 2);
  EXPECT_EQ(shown.Titles, (std::vector<std::string>{"Quelvo IntraWeb Security System 2.4.0.0",
                                                    "Quelvo IntraWeb Security System 2.4.0.0"}));
  EXPECT_EQ(shown.LastBox.Get(), nullptr);  // freed once closed
}

TEST_F(VersionEditorTest, OkEnterAndTheCloseBoxAllEndEditTheSameWay) {
  TVersionEditor editor = Editor({A});
  const std::pair<const char*, std::function<void(TfrmAboutKelUtilities&)>> ways[] = {
      {"OK", [](TfrmAboutKelUtilities& Box) { Box.btnOK->Click(); }},
      // Enter clicks the form's default button.
      {"Enter", [](TfrmAboutKelUtilities& Box) {
         for (TControl* c : Box.ControlList())
           if (auto* b = dynamic_cast<TButton*>(c); b != nullptr && b->Default) b->Click();
       }},
      {"close box", [](TfrmAboutKelUtilities& Box) { Box.Close(); }},
  };
  for (const auto& [name, act] : ways) {
    TShownBox shown = RunAbout(editor, act);
    EXPECT_EQ(shown.Titles.size(), 1u) << name;
    EXPECT_EQ(shown.LastBox.Get(), nullptr) << name;
  }
}

TEST_F(VersionEditorTest, LinksHandTheirTargetsToTheShellAndAFailedOpenLeavesTheBoxOpen) {
  TVersionEditor editor = Editor({A});
  TShellRecorder shell;
  std::vector<TModalResult> afterClicks;
  RunAbout(editor, [&](TfrmAboutKelUtilities& Box) {
    EXPECT_EQ(Box.Label1->Caption, MakerWebAddress());
    EXPECT_EQ(Box.Label5->Caption, SupportMailAddress());
    EXPECT_EQ(Box.Label7->Caption, SalesMailAddress());
    for (TLabel* link : {Box.Label1, Box.Label5, Box.Label7}) {
      link->Click();
      afterClicks.push_back(Box.ModalResult());
    }
    Box.btnOK->Click();
  });
  EXPECT_EQ(shell.Launched(), (std::vector<std::vector<std::string>>{
                                  {"xdg-open", MakerWebAddress()},
                                  {"xdg-open", std::string("mailto:") + SupportMailAddress()},
                                  {"xdg-open", std::string("mailto:") + SalesMailAddress()}}));
  EXPECT_EQ(afterClicks, (std::vector<TModalResult>{mrNone, mrNone, mrNone}));

  TShellLauncher previous = SetShellLauncher([](const std::vector<std::string>&, const std::string&) { return false; });
  TModalResult afterFailure = -1;
  RunAbout(editor, [&](TfrmAboutKelUtilities& Box) {
    Box.Label1->Click();
    afterFailure = Box.ModalResult();
    Box.Close();
  });
  SetShellLauncher(std::move(previous));
  EXPECT_EQ(afterFailure, mrNone);
}

TEST(AboutLayoutTest, TheBoxIsBuiltFromItsLayoutWithEveryControlInCreationOrder) {
  auto box = MakeForm<TfrmAboutKelUtilities>();
  EXPECT_EQ(box->Caption, "About the Quelvo Security System");
  EXPECT_EQ(box->ClientWidth, 387);
  EXPECT_EQ(box->ClientHeight, 272);
  EXPECT_EQ(box->Color, clWhite);
  EXPECT_EQ(box->BorderStyle, TFormBorderStyle::bsDialog);
  EXPECT_EQ(box->Position, poScreenCenter);
  EXPECT_FALSE(box->Scaled);
  EXPECT_EQ(box->Font()->Name, "MS Sans Serif");
  EXPECT_EQ(box->Font()->Height, -11);
  struct Control {
    const char* Name;
    const char* Class;
    int Left, Top, Width, Height;
  } expected[] = {
      {"Bevel1", "TBevel", 0, 235, 387, 37},    {"labTitle", "TLabel", 4, 88, 379, 22},
      {"Label4", "TLabel", 220, 116, 164, 13},  {"Label1", "TLabel", 220, 136, 164, 13},
      {"Label3", "TLabel", 220, 160, 164, 13},  {"Label5", "TLabel", 220, 176, 164, 13},
      {"Label6", "TLabel", 220, 200, 164, 13},  {"Label7", "TLabel", 220, 216, 164, 13},
      {"Label8", "TLabel", 4, 249, 281, 13},    {"Image1", "TImage", 8, 0, 371, 65},
      {"btnOK", "TButton", 306, 244, 75, 25},
  };
  ASSERT_EQ(box->ComponentCount(), 11);
  for (int i = 0; i < 11; ++i) {
    auto* c = dynamic_cast<TControl*>(box->Components(i));
    ASSERT_NE(c, nullptr);
    const Control& e = expected[i];
    EXPECT_EQ(c->Name(), e.Name);
    EXPECT_EQ(c->ClassName(), e.Class);
    EXPECT_EQ((std::vector<int>{c->Left, c->Top, c->Width, c->Height}),
              (std::vector<int>{e.Left, e.Top, e.Width, e.Height}))
        << e.Name;
  }
  EXPECT_EQ(box->labTitle->Caption, "Quelvo IntraWeb Security System 2.4.0.0");
  EXPECT_EQ(box->labTitle->Font()->Name, "Arial");
  EXPECT_EQ(box->labTitle->Font()->Height, -19);
  EXPECT_EQ(box->labTitle->Font()->Style, TFontStyles{fsBold});
  for (TLabel* link : {box->Label1, box->Label5, box->Label7}) {
    EXPECT_EQ(link->Font()->Color, clBlue) << link->Name();
    EXPECT_EQ(link->Font()->Style, TFontStyles{fsUnderline}) << link->Name();
    EXPECT_TRUE(static_cast<bool>(link->OnClick)) << link->Name();
  }
  EXPECT_EQ(box->Label4->Caption, "Visit Quelvo sofware on the Web:");
  EXPECT_EQ(box->Label3->Caption, "For technical support, email:");
  EXPECT_EQ(box->Label6->Caption, "For sales information, email:");
  EXPECT_EQ(box->Bevel1->Align, alBottom);
  EXPECT_EQ(box->Bevel1->Shape, TBevelShape::bsTopLine);
  EXPECT_EQ(box->btnOK->Caption, "OK");
  EXPECT_TRUE(box->btnOK->Default);
  EXPECT_EQ(box->btnOK->ModalResult, mrOk);
  EXPECT_EQ(box->btnOK->TabOrder, 0);
  EXPECT_EQ(box->Image1->Picture()->Width(), 372);
  EXPECT_EQ(box->Image1->Picture()->Height(), 77);
}
}  // namespace
