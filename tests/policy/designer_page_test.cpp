// The designer page: its layout, creation, the render rule, the highlight, and the add, delete
// and type handlers, driven through the request cycle as a browser would.
#include <gtest/gtest.h>

#include "policy_fixture.h"
#include "rtl/package_loader.h"
#include "package/package_units.h"
#include "security/tree_items.h"

namespace {

const TSecurityRows kStored{.Permissions = {{"EditCustomers", "edName,btSave", "frmHost", 0},
                                            {"Untyped", "", "frmHost", 255}}};

TEST(DesignerPage, LayoutPlacesEveryControlAsDesigned) {
  TPolicySession s;
  TIWFormPolicyDesigner& page = s.Execute();
  struct TPlace {
    const char* Name;
    const char* Parent;
    int Left, Top, Width, Height;
  };
  const TPlace places[] = {
      {"IWRegion2", "", 24, 16, 689, 25},           {"IWImageFile1", "IWRegion2", 4, 4, 16, 16},
      {"lbFormPolicy", "IWRegion2", 25, 4, 79, 16}, {"IWRegion1", "", 24, 40, 689, 321},
      {"edAddPolicy", "IWRegion1", 16, 14, 121, 21}, {"btAddPolicy", "IWRegion1", 143, 12, 100, 25},
      {"btDelPolicy", "IWRegion1", 249, 12, 100, 25}, {"lbWarning", "IWRegion1", 355, 14, 63, 16},
      {"lbPolicies", "IWRegion1", 16, 49, 46, 16},  {"tvPolicies", "IWRegion1", 16, 71, 200, 200},
      {"rgPolicyType", "IWRegion1", 232, 71, 233, 81}, {"btAddComp", "IWRegion1", 232, 158, 145, 25},
      {"btDelComp", "IWRegion1", 232, 189, 145, 25}, {"lbComponents", "IWRegion1", 471, 47, 78, 16},
      {"tvComponents", "IWRegion1", 471, 71, 200, 200}, {"btOK", "IWRegion1", 498, 277, 84, 25},
      {"btCancel", "IWRegion1", 588, 277, 84, 25}};
  for (const TPlace& p : places) {
    SCOPED_TRACE(p.Name);
    auto* control = As<TIWControl>(page.FindComponent(p.Name));
    ASSERT_NE(control, nullptr);
    auto* parent = dynamic_cast<TComponent*>(control->Parent());
    EXPECT_EQ(parent == &page ? std::string() : parent->Name(), p.Parent);
    EXPECT_EQ((std::vector<int>{control->Left(), control->Top(), control->Width(), control->Height()}),
              (std::vector<int>{p.Left, p.Top, p.Width, p.Height}));
  }
  EXPECT_EQ((std::vector<int>{page.Width, page.Height}), (std::vector<int>{849, 495}));
  EXPECT_EQ(page.btDelPolicy->ClickScript(), "return confirm(\"Are you sure you want to delete the selected Policy?\");");
  EXPECT_EQ(page.btDelComp->ClickScript(), "return confirm(\"Are you sure you want to delete the selected Component?\");");
  EXPECT_EQ(page.rgPolicyType->Items()->Items(),
            (std::vector<std::string>{"<img src=\"/files/disable.gif\"> Set policy type as enable/disable",
                                      "<img src=\"/files/hide.gif\"> Set policy type as show/hide",
                                      "<img src=\"/files/custom.gif\"> Set policy type as custom action",
                                      "<img src=\"/files/readonly.gif\"> Set policy type as readonly"}));
  EXPECT_EQ(page.lbWarning->Font()->Color, clWebRed);
  EXPECT_TRUE(page.lbWarning->WordWrap());
  EXPECT_EQ(page.IWImageFile1->URL, "/files/policy.gif");
}

TEST(DesignerPage, CreationClearsSelectionsTypeAndWarningAndDisablesAddPolicy) {
  TPolicySession s(kStored);
  TIWFormPolicyDesigner& page = s.Execute();
  EXPECT_EQ(page.PolicySelection(), -1);
  EXPECT_EQ(page.ComponentSelection(), -1);
  EXPECT_EQ(page.rgPolicyType->ItemIndex(), -1);
  EXPECT_EQ(page.lbWarning->Caption(), "");
  EXPECT_FALSE(page.btAddPolicy->Enabled());
}

// What the page enables after clicking these entries (empty: no click) and rendering.
struct TRenderCase {
  const char* Policy;
  const char* Component;
  bool DelPolicy, DelComp, Radio, RadioEditable, AddComp;
};

TEST(DesignerPage, RenderRuleFollowsTheSelectedEntries) {
  const TRenderCase cases[] = {
      {"", "", false, false, false, true, false},
      {"EditCustomers", "", true, false, true, true, false},
      {"EditCustomers/edName", "", false, true, false, false, false},
      {"EditCustomers", "TIWButton/btSave", true, false, true, true, true},
      {"EditCustomers", "TIWButton", true, false, true, true, false},  // a class entry
      {"EditCustomers/btSave", "TIWButton/btSave", false, true, false, false, false},
      {"", "TIWButton/btSave", false, false, false, true, false},
  };
  for (const TRenderCase& c : cases) {
    SCOPED_TRACE(std::string(c.Policy) + " + " + c.Component);
    TPolicySession s(kStored);
    TIWFormPolicyDesigner& page = s.Execute();
    s.Render();
    if (*c.Policy) {
      ASSERT_EQ(s.Session.ClickItem("tvPolicies", IndexOf(*page.tvPolicies, c.Policy)), TEventOutcome::Ran);
    }
    if (*c.Component) {
      ASSERT_EQ(s.Session.ClickItem("tvComponents", IndexOf(*page.tvComponents, c.Component)), TEventOutcome::Ran);
    }
    s.Render();
    EXPECT_EQ(page.btDelPolicy->Enabled(), c.DelPolicy);
    EXPECT_EQ(page.btDelComp->Enabled(), c.DelComp);
    EXPECT_EQ(page.rgPolicyType->Enabled(), c.Radio);
    EXPECT_EQ(page.rgPolicyType->Editable, c.RadioEditable);
    EXPECT_EQ(page.btAddComp->Enabled(), c.AddComp);
    EXPECT_TRUE(page.btOK->Enabled() && page.btCancel->Enabled());
    if (*c.Policy) {
      EXPECT_EQ(page.tvPolicies->Selected(), page.tvPolicies->Items()[page.PolicySelection()]);
    }
  }
}

TEST(DesignerPage, HighlightMovesAndWrapsTheEscapedPlainTextOnce) {
  TPolicySession s({.Permissions = {{"a<b", "", "frmHost", 0}, {"c&d", "", "frmHost", 1}}});
  TIWFormPolicyDesigner& page = s.Execute();
  const TIWTreeViewItem& first = *page.tvPolicies->Items()[0];
  const TIWTreeViewItem& second = *page.tvPolicies->Items()[1];
  const TColor defaultColor = first.Font().Color;
  s.Session.ClickItem("tvPolicies", 0);
  EXPECT_EQ(first.Caption(), HighlightCaption("a&lt;b"));
  EXPECT_EQ(first.Font().Color, clWebWhite);
  EXPECT_EQ(second.Font().Color, defaultColor);
  s.Session.ClickItem("tvPolicies", 1);
  EXPECT_EQ(first.Caption(), "a&lt;b");
  EXPECT_EQ(first.Font().Color, clWebBlue);
  EXPECT_EQ(second.Caption(), HighlightCaption("c&amp;d"));
  s.Session.ClickItem("tvPolicies", 1);
  EXPECT_EQ(second.Caption(), HighlightCaption("c&amp;d")) << "clicking the selected entry again wraps it once";
  EXPECT_EQ(page.PolicySelection(), 1);

  s.Session.ClickItem("tvComponents", 1);
  EXPECT_EQ(page.tvComponents->Items()[1]->Caption(), HighlightCaption("edName"));
  EXPECT_EQ(page.tvComponents->SelectedItemName(), "li1");
  EXPECT_EQ(second.Caption(), HighlightCaption("c&amp;d")) << "the other tree keeps its highlight";
}

TEST(AddPolicy, KeyUpEnablesTheButtonWhileTheEditHoldsText) {
  TPolicySession s;
  TIWFormPolicyDesigner& page = s.Execute();
  for (const auto& [text, enabled] : {std::pair{"x", true}, std::pair{"", false}, std::pair{" ", true}}) {
    s.Session.Event("edAddPolicy", "keyup", "", {{"edAddPolicy", text}});
    EXPECT_EQ(page.btAddPolicy->Enabled(), enabled) << '"' << text << '"';
  }
}

TEST(AddPolicy, AnExistingNameIgnoringTheCaseOfAToZIsRefused) {
  struct TCase {
    const char* Typed;
    bool Refused;
  };
  const TCase cases[] = {{"editcustomers", true}, {"EDITCUSTOMERS", true}, {"EditCustomers ", false},
                         {"ÉditCustomers", false}, {"edName", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    TPolicySession s(kStored);
    TIWFormPolicyDesigner& page = s.Execute();
    page.lbWarning->SetCaption("old warning");
    s.Session.Event("edAddPolicy", "keyup", "", {{"edAddPolicy", c.Typed}});
    s.Render();
    ASSERT_EQ(s.Session.Click("btAddPolicy", {{"edAddPolicy", c.Typed}}), TEventOutcome::Ran);
    EXPECT_EQ(page.lbWarning->Caption(), c.Refused ? "Policyname already exists." : "");
    EXPECT_EQ(page.tvPolicies->Items().Count(), c.Refused ? 4 : 5);
    EXPECT_EQ(page.PolicySelection(), c.Refused ? -1 : 4);
    EXPECT_EQ(page.edAddPolicy->Text, c.Typed) << "the edit keeps its text";
  }
}

TEST(AddPolicy, ANewPolicyIsUntypedSelectedAndEscaped) {
  TPolicySession s(kStored);
  TIWFormPolicyDesigner& page = s.Execute();
  s.Session.Event("edAddPolicy", "keyup", "", {{"edAddPolicy", "<b>New</b>"}});
  s.Render();
  s.Session.Click("btAddPolicy", {{"edAddPolicy", "<b>New</b>"}});
  const TIWTreeViewItem& entry = *page.tvPolicies->Items()[4];
  EXPECT_EQ(Describe(*page.tvPolicies)[4], "|<b>New</b>|-1|||");
  EXPECT_EQ(entry.Caption(), HighlightCaption("&lt;b&gt;New&lt;/b&gt;"));
  EXPECT_EQ(page.tvPolicies->Selected(), &entry);
  s.Session.ClickItem("tvPolicies", 4);
  EXPECT_EQ(page.rgPolicyType->ItemIndex(), -1);
  s.Render();
  s.Session.Click("btAddPolicy", {{"edAddPolicy", "<b>New</b>"}});
  EXPECT_EQ(page.lbWarning->Caption(), "Policyname already exists.") << "a second click finds the name";
}

TEST(PolicyType, ChoosingATypeSetsTagAndImageAndOutOfRangeTagsShowNoChoice) {
  TPolicySession s(kStored);
  TIWFormPolicyDesigner& page = s.Execute();
  const int untyped = IndexOf(*page.tvPolicies, "Untyped");
  s.Session.ClickItem("tvPolicies", untyped);
  EXPECT_EQ(page.rgPolicyType->ItemIndex(), 255);
  const std::string html = s.Render();
  EXPECT_EQ(html.find("checked"), std::string::npos) << "a stored 255 shows no item chosen";
  EXPECT_EQ(page.tvPolicies->Items()[untyped]->Tag, 255);

  ASSERT_EQ(s.Session.Event("rgPolicyType", "click", "3"), TEventOutcome::Ran);
  EXPECT_EQ(Describe(*page.tvPolicies)[static_cast<std::size_t>(untyped)],
            "|Untyped|3|/files/readonly.gif|/files/readonly.gif|/files/readonly.gif");
  s.Render();
  s.Session.ClickItem("tvPolicies", IndexOf(*page.tvPolicies, "EditCustomers/edName"));
  EXPECT_FALSE(page.rgPolicyType->Enabled());
  EXPECT_EQ(page.rgPolicyType->ItemIndex(), -1);
  s.Render();
  EXPECT_EQ(s.Session.Event("rgPolicyType", "click", "1"), TEventOutcome::Ignored)
      << "the radio group takes no choice while a component entry is selected";
}

TEST(Components, AddComponentTwiceKeepsTheSelectionAndHighlightOnThePolicy) {
  TPolicySession s(kStored);
  TIWFormPolicyDesigner& page = s.Execute();
  const int policy = IndexOf(*page.tvPolicies, "Untyped");
  s.Session.ClickItem("tvPolicies", policy);
  s.Session.ClickItem("tvComponents", IndexOf(*page.tvComponents, "TIWLabel/lbNote"));
  for (int i = 0; i < 2; ++i) {
    s.Render();
    ASSERT_EQ(s.Session.Click("btAddComp"), TEventOutcome::Ran);
  }
  EXPECT_EQ(Outline(*page.tvPolicies), (std::vector<std::string>{"EditCustomers", "EditCustomers/edName",
                                                                  "EditCustomers/btSave", "Untyped", "Untyped/lbNote",
                                                                  "Untyped/lbNote"}));
  EXPECT_EQ(Describe(*page.tvPolicies)[4], "|lbNote|-1|/files/component.gif||");
  EXPECT_EQ(page.PolicySelection(), policy);
  EXPECT_EQ(page.tvPolicies->Items()[policy]->Caption(), HighlightCaption("Untyped"));
  EXPECT_EQ(page.tvPolicies->Items()[4]->Caption(), "lbNote");
}

TEST(Components, AClassEntryKeepsAddComponentDisabledAndDeleteComponentRemovesOneEntry) {
  TPolicySession s(kStored);
  TIWFormPolicyDesigner& page = s.Execute();
  s.Session.ClickItem("tvPolicies", 0);
  s.Session.ClickItem("tvComponents", IndexOf(*page.tvComponents, "TIWLabel"));
  s.Render();
  EXPECT_EQ(s.Session.Click("btAddComp"), TEventOutcome::Ignored);
  EXPECT_EQ(page.tvPolicies->Items().Count(), 4);

  s.Session.ClickItem("tvPolicies", IndexOf(*page.tvPolicies, "EditCustomers/edName"));
  s.Render();
  ASSERT_EQ(s.Session.Click("btDelComp"), TEventOutcome::Ran);
  EXPECT_EQ(Outline(*page.tvPolicies), (std::vector<std::string>{"EditCustomers", "EditCustomers/btSave", "Untyped"}));
  EXPECT_EQ(page.PolicySelection(), -1);
  EXPECT_EQ(s.Db.Query("SELECT \"Items\" FROM \"permissions\" WHERE \"Permission\" = 'EditCustomers'"),
            (std::vector<TTextRow>{{"edName,btSave"}}))
      << "nothing is stored before OK";
}

TEST(DeletePolicy, IsStoredAtOnceTakesItsComponentsAndIsNotUndoneByCancel) {
  TPolicySession s(kStored);
  TIWFormPolicyDesigner& page = s.Execute();
  s.Session.ClickItem("tvPolicies", 0);
  s.Render();
  ASSERT_EQ(s.Session.Click("btDelPolicy"), TEventOutcome::Ran);
  EXPECT_EQ(Outline(*page.tvPolicies), (std::vector<std::string>{"Untyped"}));
  EXPECT_EQ(page.PolicySelection(), -1);
  const std::string remaining = "SELECT \"Permission\" FROM \"permissions\" ORDER BY rowid";
  EXPECT_EQ(s.Db.Query(remaining), (std::vector<TTextRow>{{"Untyped"}}));
  s.Render();
  ASSERT_EQ(s.Session.Click("btCancel"), TEventOutcome::Ran);
  EXPECT_EQ(s.Session.ActiveForm(), s.Host);
  EXPECT_EQ(s.Db.Query(remaining), (std::vector<TTextRow>{{"Untyped"}}));
}

TEST(DeletePolicy, AnUnsavedPolicyOnlyLeavesTheTree) {
  TPolicySession s(kStored);
  TIWFormPolicyDesigner& page = s.Execute();
  s.Session.Event("edAddPolicy", "keyup", "", {{"edAddPolicy", "Fresh"}});
  s.Render();
  s.Session.Click("btAddPolicy", {{"edAddPolicy", "Fresh"}});
  s.Render();
  ASSERT_EQ(s.Session.Click("btDelPolicy"), TEventOutcome::Ran);
  EXPECT_EQ(Outline(*page.tvPolicies).size(), 4u);
  EXPECT_EQ(s.Db.Query("SELECT count(*) FROM \"permissions\""), (std::vector<TTextRow>{{"2"}}));
}

TEST(DesignerUnit, InitialisationRegistersThePageAsMainFormOnce) {
  TIWAppForm::SetAsMainForm(TPolicyHostPage::StaticClassInfo());
  TPackageHandle first = LoadUnits(KelsecPackageUnits());
  EXPECT_EQ(TIWAppForm::MainFormClass(), &TIWFormPolicyDesigner::StaticClassInfo());
  TIWAppForm::SetAsMainForm(TPolicyHostPage::StaticClassInfo());  // the application names its own
  TPackageHandle second = LoadUnits(KelsecPackageUnits());
  EXPECT_EQ(TIWAppForm::MainFormClass(), &TPolicyHostPage::StaticClassInfo());
  UnloadUnits(second);
  UnloadUnits(first);
}

}  // namespace
