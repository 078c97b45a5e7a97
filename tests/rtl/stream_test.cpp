// The text streaming format: the writer and the reader against each other, what the writer leaves
// out, what the reader does with the tree it builds, and how it fails on bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rtl/stream.h"
#include "rtl/stream_format.h"
#include "test_components.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> LoadedLog() {
  std::vector<std::string> out;
  for (const std::string& s : TestLog())
    if (s.starts_with("Loaded ")) out.push_back(s);
  return out;
}

// A form with every kind of published value set away from its default. The dialog and the first
// binding name btHelp, which comes later in the text and sits inside the panel.
struct TRichForm {
  TFakeForm Form{nullptr};
  TFakeButton* OK = Make<TFakeButton>(&Form);
  TFakeDialog* Dialog = Make<TFakeDialog>(&Form);
  TFakePanel* Panel = Make<TFakePanel>(&Form);
  TFakeButton* Help = Make<TFakeButton>(&Form);
  TFakeButton* Unnamed = Make<TFakeButton>(&Form);

  TRichForm() {
    Form.SetName("Form1");
    Form.Caption = "It's \"quoted\"\r\nsecond line";
    for (const char* line : {"alpha", "it's", "", "tab\there"}) Form.Lines->Add(line);

    OK->SetName("btOK");
    OK->SetCaption("OK");
    OK->Enabled = false;
    OK->Width = -80;
    OK->Opacity = 0.25;
    OK->Color = ColorFromRGB(1, 2, 3);
    OK->Kind = bkDefault;
    OK->SetTag(7);
    OK->ShowHint = true;
    OK->Hint = "Press";
    OK->Font()->Name = "Tahoma";
    OK->Font()->Size = 12;
    OK->Font()->Style = {fsBold};
    OK->Font()->Color = clRed;
    OK->OnClick = [this](TObject* Sender) { Form.btOKClick(Sender); };
    OK->SetHandlerName("OnClick", "btOKClick");

    Dialog->SetName("dlgMain");
    Dialog->Title = "Sign in";
    Dialog->SetButton(Help);
    Panel->SetName("pnlTools");
    Help->SetName("btHelp");
    Help->SetParentComponent(Panel);
    Help->SetCaption("?");
    Unnamed->SetCaption("anonymous");

    auto add = [&](const char* caption, TComponent* component) {
      auto* item = static_cast<TFakeBindingItem*>(Form.Bindings->Add());
      item->Caption = caption;
      item->Component = component;
    };
    add("help", Help);
    add("dialog", Dialog);
    add("self", &Form);
    add("none", nullptr);
  }
};

TEST(StreamTest, WriteThenReadGivesTheSamePublishedState) {
  TRichForm source;
  const std::string text = WriteComponentText(source.Form);

  TFakeForm read(nullptr);
  ReadComponentText(text, read);

  EXPECT_EQ(WriteComponentText(read), text);
  EXPECT_EQ(read.Name(), "Form1");
  EXPECT_EQ(read.Caption, source.Form.Caption);
  EXPECT_EQ(*read.Lines, *source.Form.Lines);
  ASSERT_EQ(read.ComponentCount(), 5);

  TFakeButton* ok = read.btOK;
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok, read.FindComponent("btOK"));
  EXPECT_EQ(ok->Caption, "OK");
  EXPECT_FALSE(ok->Enabled);
  EXPECT_EQ(ok->Width, -80);
  EXPECT_DOUBLE_EQ(ok->Opacity, 0.25);
  EXPECT_EQ(ok->Color, ColorFromRGB(1, 2, 3));
  EXPECT_EQ(ok->Kind, bkDefault);
  EXPECT_EQ(ok->Tag(), 7);
  EXPECT_TRUE(ok->ShowHint);
  EXPECT_EQ(ok->Hint, "Press");
  EXPECT_EQ(ok->Font()->Name, "Tahoma");
  EXPECT_EQ(ok->Font()->Size, 12);
  EXPECT_EQ(ok->Font()->Style, TFontStyles{fsBold});
  EXPECT_EQ(ok->Font()->Color, clRed);

  // References name the components of the tree that was read, not the source's.
  auto* help = dynamic_cast<TFakeButton*>(read.FindComponent("btHelp"));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(read.dlgMain, read.FindComponent("dlgMain"));
  EXPECT_EQ(read.dlgMain->Title, "Sign in");
  EXPECT_EQ(read.dlgMain->Button(), help);
  EXPECT_EQ(help->GetParentComponent(), read.FindComponent("pnlTools"));
  EXPECT_EQ(help->Owner(), &read);
  EXPECT_EQ(dynamic_cast<TFakeButton*>(read.Components(4))->Caption, "anonymous");

  ASSERT_EQ(read.Bindings->Count(), 4);
  std::vector<TComponent*> targets;
  for (int i = 0; i < 4; ++i) targets.push_back(ItemAs<TFakeBindingItem>(*read.Bindings, i)->Component);
  EXPECT_EQ(targets, (std::vector<TComponent*>{help, read.dlgMain, &read, nullptr}));
  EXPECT_EQ(ItemAs<TFakeBindingItem>(*read.Bindings, 0)->Caption, "help");

  // The handler is bound to the root that was read.
  ASSERT_TRUE(ok->OnClick);
  ok->OnClick(ok);
  EXPECT_EQ(read.Clicks, 1);
  EXPECT_EQ(read.LastSender, ok);
  EXPECT_EQ(source.Form.Clicks, 0);
}

TEST(StreamTest, WriterUsesTheLayoutNotations) {
  TRichForm source;
  const std::string text = WriteComponentText(source.Form);
  for (const char* line : {
           "object Form1: TFakeForm\n",
           "  Caption = 'It''s \"quoted\"'#13#10'second line'\n",
           "  Lines = (\n    'alpha'\n    'it''s'\n    ''\n    'tab'#9'here')\n",
           "  Bindings = <\n    item\n      Caption = 'help'\n      Component = btHelp\n    end\n",
           "      Component = Form1\n    end\n    item\n      Caption = 'none'\n    end>\n",
           "  object btOK: TFakeButton\n    Tag = 7\n    Caption = 'OK'\n    Enabled = False\n",
           "    Width = -80\n    Opacity = 0.25\n    Color = 197121\n    Kind = bkDefault\n",
           "    Font.Name = 'Tahoma'\n    Font.Size = 12\n    Font.Color = clRed\n    Font.Style = [fsBold]\n",
           "    OnClick = btOKClick\n",
           "    Button = btHelp\n",
           "  object pnlTools: TFakePanel\n    object btHelp: TFakeButton\n      Caption = '?'\n    end\n  end\n",
           "  object TFakeButton\n    Caption = 'anonymous'\n  end\nend\n",
       }) {
    EXPECT_TRUE(Contains(text, line)) << "missing:\n" << line << "in:\n" << text;
  }
}

TEST(StreamTest, PropertiesAtTheirDefaultAreNotWritten) {
  TFakeFormFixture f;
  EXPECT_EQ(WriteComponentText(f.Form),
            "object Form1: TFakeForm\n"
            "  Caption = ''\n"
            "  object btOK: TFakeButton\n"
            "    Caption = ''\n"
            "  end\n"
            "  object dlgMain: TFakeDialog\n"
            "    Title = ''\n"
            "  end\n"
            "end\n");
}

TEST(StreamTest, BooleanAtItsDefaultAndPropertyStoredNoAreLeftOut) {
  struct Case {
    const char* Name;
    std::function<void(TFakeButton&)> Change;
    std::vector<std::string> Written;
    std::vector<std::string> Left;
  };
  const std::vector<Case> cases = {
      {"True equals the default", [](TFakeButton& b) { b.Enabled = true; }, {}, {"Enabled"}},
      {"False differs from it", [](TFakeButton& b) { b.Enabled = false; }, {"Enabled = False"}, {}},
      {"stored rule says no", [](TFakeButton& b) { b.Hint = "tip"; }, {}, {"Hint", "ShowHint"}},
      {"stored rule says yes",
       [](TFakeButton& b) {
         b.Hint = "tip";
         b.ShowHint = true;
       },
       {"Hint = 'tip'", "ShowHint = True"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeFormFixture f;
    c.Change(*f.OK);
    const std::string text = WriteComponentText(f.Form);
    for (const std::string& s : c.Written) EXPECT_TRUE(Contains(text, s)) << text;
    for (const std::string& s : c.Left) EXPECT_FALSE(Contains(text, s)) << text;
  }
}

const char* const kSmallLayout = R"(object Form1: TFakeForm
  object btOK: TFakeButton
    Caption = 'Sign in'
  end
  object dlgMain: TFakeDialog
    Button = btOK
  end
end
)";

// Loaded comes once per component, after every reference and field is in place, children first;
// properties are set while the components are loading.
TEST(StreamTest, LoadedRunsOnceEachAfterReferencesAndFieldsAreResolved) {
  TFakeForm form(nullptr);
  TestLog().clear();

  ReadComponentText(kSmallLayout, form);

  EXPECT_EQ(LoadedLog(), (std::vector<std::string>{"Loaded btOK", "Loaded dlgMain", "Loaded Form1"}));
  EXPECT_TRUE(form.btOK->CaptionSetWhileLoading);
  EXPECT_EQ(form.dlgMain->ButtonAtLoaded, form.btOK);
  EXPECT_TRUE(form.FieldsBoundAtLoaded);
  EXPECT_EQ(form.btOK->LoadedCalls, 1);
  EXPECT_FALSE(form.InState(csLoading));
  EXPECT_FALSE(form.btOK->InState(csLoading));
}

TEST(StreamTest, CreateComponentFromTextMakesTheRootByClassNameUnderTheOwner) {
  TComponent owner(nullptr);
  TComponent* made = CreateComponentFromText(kSmallLayout, &owner);
  auto* form = dynamic_cast<TFakeForm*>(made);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Owner(), &owner);
  EXPECT_EQ(owner.FindComponent("Form1"), form);
  EXPECT_EQ(form->dlgMain->Button(), form->btOK);

  EXPECT_THROW(CreateComponentFromText("object X: TNoSuchForm\nend\n", &owner), EStreamError);
  EXPECT_EQ(owner.ComponentCount(), 1);
}

// Every notation a layout may use for a value, read into a button (or the form for lists).
TEST(StreamTest, ReaderAcceptsEveryValueNotation) {
  struct Case {
    const char* Line;
    std::function<bool(const TFakeForm&)> Check;
  };
  auto ok = [](const TFakeForm& f) -> TFakeButton& { return *f.btOK; };
  const std::vector<Case> cases = {
      {"Caption = 'it''s'#13#10'ok' + ' more'", [&](auto& f) { return ok(f).Caption == "it's\r\nok more"; }},
      {"Caption = #65#66", [&](auto& f) { return ok(f).Caption == "AB"; }},
      {"Caption = ''", [&](auto& f) { return ok(f).Caption.empty(); }},
      {"caption = 'any case'", [&](auto& f) { return ok(f).Caption == "any case"; }},
      {"Width = $1F", [&](auto& f) { return ok(f).Width == 31; }},
      {"Width = -$10", [&](auto& f) { return ok(f).Width == -16; }},
      {"Width = -2147483648", [&](auto& f) { return ok(f).Width == -2147483647 - 1; }},
      {"Opacity = 1.5e2", [&](auto& f) { return ok(f).Opacity == 150.0; }},
      {"Opacity = -0.5", [&](auto& f) { return ok(f).Opacity == -0.5; }},
      {"Opacity = 3", [&](auto& f) { return ok(f).Opacity == 3.0; }},
      {"Enabled = false", [&](auto& f) { return !ok(f).Enabled; }},
      {"Kind = BKCANCEL", [&](auto& f) { return ok(f).Kind == bkCancel; }},
      {"Color = clWebBlue", [&](auto& f) { return ok(f).Color == clBlue; }},
      {"Color = $00FF00", [&](auto& f) { return ok(f).Color == ColorFromRGB(0, 255, 0); }},
      {"Font.Style = []", [&](auto& f) { return ok(f).Font()->Style.Empty(); }},
      {"Font.Style = [fsItalic, fsStrikeOut]",
       [&](auto& f) { return ok(f).Font()->Style == TFontStyles{fsItalic, fsStrikeOut}; }},
      {"Tag = -9223372036854775808", [&](auto& f) { return ok(f).Tag() == INT64_MIN; }},
      {"Tag = -$8000000000000000", [&](auto& f) { return ok(f).Tag() == INT64_MIN; }},
      {"Tag = $7FFFFFFFFFFFFFFF", [&](auto& f) { return ok(f).Tag() == INT64_MAX; }},
      {"OnClick = BTOKCLICK", [&](auto& f) { return ok(f).OnClick && ok(f).HandlerName("OnClick") == "btOKClick"; }},
      {"// a comment line", [&](auto& f) { return ok(f).Caption.empty(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    TFakeForm form(nullptr);
    ReadComponentText(std::string("OBJECT Form1: TFakeForm\n  object btOK: TFakeButton\n    ") + c.Line +
                          "\n  End\n  object dlgMain: TFakeDialog\n  end\nEND\n",
                      form);
    EXPECT_TRUE(c.Check(form));
  }

  TFakeForm form(nullptr);
  ReadComponentText(
      "object Form1: TFakeForm\n  Lines.Strings = (\n    'a'\n    'b' + 'c')\n"
      "  object btOK: TFakeButton\n  end\n  object dlgMain: TFakeDialog\n  end\nend\n",
      form);
  EXPECT_EQ(*form.Lines, (TStringList{"a", "bc"}));
}

// Reading the same collection twice keeps only the second list; the first list's pending
// references must go with its items instead of being resolved into freed memory.
TEST(StreamTest, RepeatedCollectionPropertyDropsTheReferencesOfTheItemsItReplaced) {
  TFakeForm form(nullptr);
  ReadComponentText(R"(object Form1: TFakeForm
  Bindings = <
    item
      Component = btOK
    end>
  Bindings = <
    item
      Caption = 'second'
    end>
  object btOK: TFakeButton
  end
  object dlgMain: TFakeDialog
  end
end
)",
                    form);
  ASSERT_EQ(form.Bindings->Count(), 1);
  EXPECT_EQ(ItemAs<TFakeBindingItem>(*form.Bindings, 0)->Caption, "second");
  EXPECT_EQ(ItemAs<TFakeBindingItem>(*form.Bindings, 0)->Component, nullptr);
}

// A form layout with BODY between its first line and the objects its fields need.
std::string Form(const std::string& body) {
  return "object Form1: TFakeForm\n" + body +
         "\n  object btOK: TFakeButton\n  end\n  object dlgMain: TFakeDialog\n  end\nend\n";
}
std::string Button(const std::string& line) { return "  object b: TFakeButton\n    " + line + "\n  end"; }
std::string Dialog(const std::string& line) { return "  object d: TFakeDialog\n    " + line + "\n  end"; }

struct BadInput {
  std::string Text;
  int Line;
  std::string What;
};

// Bad input raises EStreamError "Line N: what" and leaves the root as it was: the components
// created so far are gone, no published field points at one of them, the name and state are
// unchanged. (The missing-field case fails after btOK is bound.)
TEST(StreamTest, BadInputRaisesStreamErrorWithItsLineAndLeavesNothingHalfBuilt) {
  const std::vector<BadInput> cases = {
      // creating the objects
      {Form("  object x: TNoSuchClass\n  end"), 2, "Class TNoSuchClass not found"},
      {Form("  object x: TFakeBindingItem\n  end"), 2, "Class TFakeBindingItem cannot be created"},
      {Form("  object btOK: TFakeButton\n  end"), 4, "A component named btOK already exists"},
      {Form("  object my.button: TFakeButton\n  end"), 2, "'my.button' is not a valid component name"},
      {"object my.form: TFakeForm\nend\n", 1, "'my.form' is not a valid component name"},
      {"object Form1: TFakeButton\nend\n", 1, "Class TFakeButton does not match TFakeForm"},
      // properties
      {Form("  NoSuchProp = 1"), 2, "Property NoSuchProp does not exist"},
      {Form(Button("Font.NoSuch = 1")), 3, "Property Font.NoSuch does not exist"},
      {Form("  Caption.Length = 1"), 2, "Property Caption has no nested properties"},
      {Form(Button("Font = 1")), 3, "Property Font is an object"},
      {Form("  Bindings = <item NoSuch = 1 end>"), 2, "Property NoSuch does not exist"},
      // values
      {Form("  Caption = 12"), 2, "Invalid value for property Caption: a string expected, found an integer"},
      {Form(Button("Width = 'wide'")), 3, "Invalid value for property Width: an integer expected, found a string"},
      {Form(Button("Width = 99999999999")), 3, "Invalid value for property Width"},
      {Form(Button("Opacity = 'x'")), 3, "Invalid value for property Opacity: a number expected"},
      {Form(Button("Enabled = Yes")), 3, "Invalid value for property Enabled: True or False expected"},
      {Form(Button("Kind = bkHuge")), 3, "Invalid value for property Kind: bkHuge"},
      {Form(Button("Font.Style = [fsBold, fsHuge]")), 3, "Invalid set member for property Font.Style: fsHuge"},
      {Form(Button("Font.Style = fsBold")), 3, "Invalid value for property Font.Style: a set expected"},
      {Form(Button("Color = clPlaid")), 3, "Invalid colour for property Color: clPlaid"},
      {Form(Button("Color = $1FFFFFFFF")), 3, "Invalid value for property Color"},
      {Form("  Lines = 'one'"), 2, "Invalid value for property Lines: a list expected"},
      {Form("  Bindings = ('a')"), 2, "Invalid value for property Bindings: a collection expected"},
      // references and handlers
      {Form(Dialog("Button = Ghost")), 3, "Unresolved reference to Ghost"},
      {Form(Dialog("Button = dlgMain")), 3, "Property Button needs a TFakeButton, dlgMain is a TFakeDialog"},
      {Form(Dialog("Button = 'btOK'")), 3, "Invalid value for property Button: a component name expected"},
      {Form("  Bindings = <\n    item\n      Component = Ghost\n    end>"), 4, "Unresolved reference to Ghost"},
      {Form(Button("OnClick = NoSuchMethod")), 3, "Method NoSuchMethod not found in TFakeForm"},
      {Form(Button("OnClick = FormResize")), 3, "Method FormResize does not fit event OnClick"},
      {"object Form1: TFakeForm\n  object btOK: TFakeButton\n  end\nend\n", 1,
       "Field dlgMain of TFakeForm has no component"},
      {"object Form1: TFakeForm\n  object btOK: TFakeButton\n  end\n  object dlgMain: TFakeButton\n  end\nend\n", 1,
       "Field dlgMain needs a TFakeDialog, found TFakeButton"},
      // syntax
      {"", 1, "'object' expected"},
      {Form("  Caption 'x'"), 2, "'=' expected"},
      {Form("  42 = 1"), 2, "Property name expected"},
      {Form("  Caption = )"), 2, "Value expected"},
      {Form("  Caption = {x}"), 2, "Invalid character '{'"},
      {Form("  Caption = 'a' + 1"), 2, "String expected after '+'"},
      {Form("  Caption = #999"), 2, "Invalid character code"},
      {Form(Button("Width = 12e")), 3, "Invalid number '12e'"},
      {Form(Button("Width = $")), 3, "Invalid hexadecimal number"},
      {Form(Button("Tag = $10000000000000000")), 3, "Invalid hexadecimal number"},
      {Form(Button("Tag = -$8000000000000001")), 3, "Invalid hexadecimal number"},
      {Form(Button("Tag = $8000000000000000")), 3, "Invalid hexadecimal number"},
      {Form(Button("Font.Style = [fsBold fsItalic]")), 3, "',' expected"},
      {Form("  Lines = ('a' 12)"), 2, "String expected in list"},
      {Form("  Bindings = <thing end>"), 2, "'item' expected"},
      {Form("  Caption = 'x'") + "object Extra: TFakeButton\nend\n", 8, "Text after the end of the object"},
      // unterminated strings and objects
      {Form("  Caption = 'abc"), 2, "Unterminated string"},
      {"object Form1: TFakeForm\n  object btOK: TFakeButton\n  end\n", 1, "'end' expected for object Form1"},
      {"object Form1: TFakeForm\n  object btOK: TFakeButton\n    Caption = 'x'\n", 2, "'end' expected for object btOK"},
      {"object Form1: TFakeForm\n  Bindings = <\n    item\n      Caption = 'x'\n", 2,
       "'end' expected for collection item"},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.Text);
    TFakeForm form(nullptr);
    form.SetName("Original");
    auto* existing = Make<TFakeButton>(&form);
    existing->SetName("Existing");

    std::string message = "no exception";
    try {
      ReadComponentText(c.Text, form);
    } catch (const EStreamError& e) {
      message = e.Message();
    }

    EXPECT_TRUE(message.starts_with("Line " + std::to_string(c.Line) + ": ")) << message;
    EXPECT_TRUE(Contains(message, c.What)) << message;
    EXPECT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(form.Components(0), existing);
    EXPECT_EQ(form.btOK, nullptr);
    EXPECT_EQ(form.dlgMain, nullptr);
    EXPECT_EQ(form.Name(), "Original");
    EXPECT_FALSE(form.InState(csLoading));
    EXPECT_FALSE(existing->InState(csLoading));
  }
}

// A failure after the fields are bound (a component refusing in Loaded) undoes the binding too.
TEST(StreamTest, ComponentFailingInLoadedLeavesNoComponentsAndNoBoundFields) {
  TFakeForm form(nullptr);
  EXPECT_THROW(ReadComponentText(Form("  object late: TFakeButton\n    FailOnLoaded = True\n  end"), form), Exception);
  EXPECT_EQ(form.ComponentCount(), 0);
  EXPECT_EQ(form.btOK, nullptr);
  EXPECT_EQ(form.dlgMain, nullptr);
  EXPECT_FALSE(form.InState(csLoading));
}

}  // namespace

// Hostile text cannot exhaust the stack: objects and collection items nest at most 256 deep.
TEST(StreamTest, NestingDeeperThan256LevelsRaisesStreamError) {
  auto objects = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "object o" + std::to_string(i) + ": TFakePanel\n";
    for (int i = 0; i < depth; ++i) text += "end\n";
    return text;
  };
  auto collections = [](int depth) {
    std::string text = "object Form1: TFakeForm\n  Bindings = ";
    for (int i = 0; i < depth; ++i) text += "<item Caption = ";
    text += "'x'";
    for (int i = 0; i < depth; ++i) text += " end>";
    return text + "\nend\n";
  };
  EXPECT_NO_THROW(ParseStream(objects(256)));
  EXPECT_NO_THROW(ParseStream(collections(255)));
  for (const std::string& text : {objects(257), objects(10'000), collections(256), collections(10'000)}) {
    try {
      TFakeForm form(nullptr);
      ReadComponentText(text, form);
      ADD_FAILURE() << "read";
    } catch (const EStreamError& e) {
      EXPECT_TRUE(Contains(e.Message(), "Nested too deeply (more than 256 levels)")) << e.Message();
    }
  }
}

// A number without a finite value is refused by the reader and by the writer, so whatever is
// written reads back.
TEST(StreamTest, NonFiniteNumbersAreRefusedOnBothSides) {
  for (const char* literal : {"1e999", "-1e999", "0.5e1000000018446744073709551619"}) {
    TFakeForm form(nullptr);
    try {
      ReadComponentText(Form(Button(std::string("Opacity = ") + literal)), form);
      ADD_FAILURE() << literal;
    } catch (const EStreamError& e) {
      EXPECT_TRUE(Contains(e.Message(), std::string("Line 3: Invalid number '") + literal + "'")) << e.Message();
    }
  }
  for (double value : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
    TFakeButton button(nullptr);
    button.Opacity = value;
    EXPECT_THROW(WriteComponentText(button), EStreamError) << value;
  }
}

// A container written as the root writes the components it owns that sit in no container, so
// its text reads back as it was.
TEST(StreamTest, AContainerWrittenAsTheRootKeepsItsNonVisualComponents) {
  TFakePanel panel(nullptr);
  panel.SetName("pnl");
  auto* button = Make<TFakeButton>(&panel);
  button->SetName("btIn");
  button->SetParentComponent(&panel);
  auto* dialog = Make<TFakeDialog>(&panel);
  dialog->SetName("dlg");
  dialog->SetButton(button);
  const std::string text = WriteComponentText(panel);
  EXPECT_TRUE(Contains(text, "  object dlg: TFakeDialog\n") && Contains(text, "    Button = btIn\n")) << text;
  std::unique_ptr<TComponent> again(CreateComponentFromText(text, nullptr));
  EXPECT_EQ(WriteComponentText(*again), text);
  EXPECT_EQ(again->ComponentCount(), 2);
}

namespace {
const char* const kQualifiedText =
    "object Form1: TFakeForm\n"
    "  object btOK: TFakeButton\n"
    "    OnClick = NoCodeYet\n"
    "  end\n"
    "  object dlgMain: TFakeDialog\n"
    "    Button = Other.btShared\n"
    "    Left = 40\n"
    "    Top = 8\n"
    "  end\n"
    "end\n";
}  // namespace

TEST(StreamTest, AReferenceIntoAnotherRootResolvesThroughTheFindersAndIsWrittenThroughThatRoot) {
  TFakeForm other(nullptr);
  other.SetName("Other");
  auto* shared = Make<TFakeButton>(&other);
  shared->SetName("btShared");
  int finder = RegisterFindGlobalComponentProc(
      [&](const std::string& Name) -> TComponent* { return SameText(Name, "Other") ? &other : nullptr; });
  TFakeForm form(nullptr);
  form.SetDesigning(true);
  ReadComponentText(kQualifiedText, form);
  UnregisterFindGlobalComponentProc(finder);
  EXPECT_EQ(form.dlgMain->Button(), shared);
  // A component without a position of its own keeps where the designer shows it.
  EXPECT_EQ(form.dlgMain->DesignLeft(), 40);
  EXPECT_EQ(form.dlgMain->DesignTop(), 8);
  // A designing root keeps a handler's name without code to bind it to.
  EXPECT_EQ(form.btOK->HandlerName("OnClick"), "NoCodeYet");
  EXPECT_FALSE(form.btOK->OnClick);
  std::string written = WriteComponentText(form);
  EXPECT_TRUE(Contains(written, "    Button = Other.btShared\n    Left = 40\n    Top = 8\n")) << written;
  EXPECT_TRUE(Contains(written, "    OnClick = NoCodeYet\n")) << written;
}

TEST(StreamTest, AReferenceIntoARootNotAtHandIsLeftUnsetWhenRunningAndRefusedWhenDesigning) {
  const std::string text = std::string(kQualifiedText).replace(std::string(kQualifiedText).find("NoCodeYet"), 9, "btOKClick");
  TFakeForm running(nullptr);
  ReadComponentText(text, running);
  EXPECT_EQ(running.dlgMain->Button(), nullptr);
  TFakeForm designing(nullptr);
  designing.SetDesigning(true);
  try {
    ReadComponentText(text, designing);
    ADD_FAILURE() << "read without Other";
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message(), "Line 6: Unresolved reference to Other.btShared");
  }
  EXPECT_EQ(designing.ComponentCount(), 0);
}
