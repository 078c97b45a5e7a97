// The form-policy dialog: its ignore list, how Execute fills the designer page's two trees, and
// the errors it raises before any page exists.
#include <gtest/gtest.h>

#include "policy_fixture.h"
#include "rtl/stream.h"
#include "rtl/typinfo.h"
#include "web/engine/internal_files.h"

namespace {

// Components that publish only one of the properties a policy governs, or none of them.
class TOnlyVisible : public TComponent {
  KEL_CLASS
 public:
  using TComponent::TComponent;
  bool Visible = true;
};
class TOnlyReadOnly : public TComponent {
  KEL_CLASS
 public:
  using TComponent::TComponent;
  bool ReadOnly = false;
};
class TUngoverned : public TComponent {
  KEL_CLASS
 public:
  using TComponent::TComponent;
};
}  // namespace

const TClassInfo& TOnlyVisible::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TOnlyVisible>("TOnlyVisible", &TComponent::StaticClassInfo())
                                     .Prop("Visible", &TOnlyVisible::Visible)
                                     .Build();
  return info;
}
const TClassInfo& TOnlyReadOnly::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TOnlyReadOnly>("TOnlyReadOnly", &TComponent::StaticClassInfo())
                                     .Prop("ReadOnly", &TOnlyReadOnly::ReadOnly)
                                     .Build();
  return info;
}
const TClassInfo& TUngoverned::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TUngoverned>("TUngoverned", &TComponent::StaticClassInfo()).Build();
  return info;
}

namespace {

template <class T>
T* Named(TComponent* Owner, const std::string& Name) {
  T* made = Make<T>(Owner);
  made->SetName(Name);
  return made;
}

TEST(IgnoreList, IsIgnoredComparesIdentityAcrossEdgeCases) {
  TComponent form(nullptr), other(nullptr);
  auto* a = Named<TIWButton>(&form, "Button1");
  auto* b = Named<TIWButton>(&other, "Button1");  // same name, another object
  auto* c = Named<TIWButton>(&form, "Button2");
  auto* dialog = Make<TkelIWFormPolicyDlg>(&form);
  TControlCollection& list = *dialog->IgnoreList();
  EXPECT_EQ(list.GetOwner(), dialog);
  EXPECT_FALSE(list.IsIgnored(a)) << "an empty list ignores nothing";

  list.Add()->SetComponent(a);
  list.Add()->SetComponent(a);  // a duplicate changes nothing
  list.Insert(0);               // an unset entry, first
  EXPECT_TRUE(list.IsIgnored(a));
  EXPECT_FALSE(list.IsIgnored(b));
  EXPECT_FALSE(list.IsIgnored(c));
  EXPECT_FALSE(list.IsIgnored(nullptr)) << "an unset entry matches nothing";
  EXPECT_EQ(list.GetItem(0)->GetDisplayName(), "Item 0");
  EXPECT_EQ(list.GetItem(1)->GetDisplayName(), "Button1");
  c->SetName("");
  list.GetItem(0)->SetComponent(c);
  EXPECT_EQ(list.GetItem(0)->GetDisplayName(), "") << "a component's empty name is its display name";

  delete a;  // entries drop a destroyed component
  EXPECT_EQ(list.GetItem(1)->Component(), nullptr);
  EXPECT_EQ(list.GetItem(2)->GetDisplayName(), "Item 2");
}

TEST(IgnoreList, AssignCopiesTheComponentOnlyFromAnEntry) {
  TComponent form(nullptr);
  auto* button = Named<TIWButton>(&form, "Button1");
  auto* dialog = Make<TkelIWFormPolicyDlg>(&form);
  TControlCollection& list = *dialog->IgnoreList();
  TControlItem* first = list.Add();
  TControlItem* second = list.Add();
  first->SetComponent(button);
  list.SetItem(1, *first);
  EXPECT_EQ(second->Component(), button);
  TkelFormPolicy formPolicy(nullptr);
  EXPECT_THROW(second->Assign(*formPolicy.Policies()), EInvalidCast);
  EXPECT_EQ(second->Component(), button);
}

TEST(IgnoreList, StreamsWithThePageAndResolvesReferencesAfterTheWholeTree) {
  // The dialog stands before the components it names, so the references resolve only at the end.
  const char* layout = R"(object Form1: TIWAppForm
  object PolicyDlg: TkelIWFormPolicyDlg
    FormName = 'Form1'
    IgnoreList = <
      item
        Component = Button1
      end
      item
      end>
  end
  object Button1: TIWButton
  end
end
)";
  TIWAppForm form(nullptr);
  ReadComponentText(layout, form);
  auto* dialog = As<TkelIWFormPolicyDlg>(form.FindComponent("PolicyDlg"));
  ASSERT_EQ(dialog->IgnoreList()->Count(), 2);
  EXPECT_EQ(dialog->IgnoreList()->GetItem(0)->Component(), form.FindComponent("Button1"));
  EXPECT_EQ(dialog->IgnoreList()->GetItem(1)->Component(), nullptr);

  TIWAppForm copy(nullptr);
  ReadComponentText(WriteComponentText(form), copy);
  auto* read = As<TkelIWFormPolicyDlg>(copy.FindComponent("PolicyDlg"));
  EXPECT_EQ(read->FormName, "Form1");
  ASSERT_EQ(read->IgnoreList()->Count(), 2);
  EXPECT_EQ(read->IgnoreList()->GetItem(0)->Component(), copy.FindComponent("Button1"));

  const std::string unresolved = R"(object Form1: TIWAppForm
  object PolicyDlg: TkelIWFormPolicyDlg
    IgnoreList = <item Component = Missing end>
  end
end
)";
  TIWAppForm broken(nullptr);
  EXPECT_THROW(ReadComponentText(unresolved, broken), EStreamError);
  EXPECT_EQ(broken.ComponentCount(), 0);
}

TEST(FormPolicyDlg, ConstructorRegistersTheSevenImages) {
  TkelIWFormPolicyDlg dialog(nullptr);
  for (const char* url : {"/files/disable.gif", "/files/hide.gif", "/files/custom.gif", "/files/readonly.gif",
                          "/files/component.gif", "/files/comptype.gif", "/files/policy.gif"}) {
    SCOPED_TRACE(url);
    const auto file = FindInternalFile(url);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->ContentType, "image/gif");
    EXPECT_TRUE(file->Bytes.starts_with("GIF89a") || file->Bytes.starts_with("GIF87a"));
  }
}

struct TAddComponentsCase {
  TIWTestSession Session;
  TIWAppForm Form{nullptr};
  TkelIWFormPolicyDlg* Dialog = Make<TkelIWFormPolicyDlg>(&Form);
  TIWFormPolicyDesigner* Page = CreateForm<TIWFormPolicyDesigner>();
};

TEST(AddComponents, OffersQualifyingComponentsGroupedByFirstOccurrenceOfTheirClass) {
  TAddComponentsCase c;
  Named<TIWButton>(&c.Form, "btOne");
  Named<TUngoverned>(&c.Form, "plain");
  Named<TOnlyReadOnly>(&c.Form, "roOnly");
  auto* ignored = Named<TIWLabel>(&c.Form, "lbIgnored");
  Named<TOnlyVisible>(&c.Form, "TIWButton");  // its name equals a class name offered later
  auto* refused = Named<TIWEdit>(&c.Form, "edRefused");
  Named<TIWButton>(&c.Form, "btTwo");
  c.Dialog->IgnoreList()->Add()->SetComponent(ignored);
  std::vector<std::string> asked;
  c.Dialog->OnFilterComponent = [&](TObject* Sender, TComponent* Component, bool& Allow) {
    EXPECT_EQ(Sender, c.Dialog);
    EXPECT_TRUE(Allow);
    asked.push_back(Component->Name());
    Allow = Component != refused;
  };
  c.Dialog->AddComponents(c.Form, *c.Page);
  EXPECT_EQ(asked, (std::vector<std::string>{"btOne", "roOnly", "TIWButton", "edRefused", "btTwo"}))
      << "asked once per qualifying component that is not ignored, in component order";
  EXPECT_EQ(Describe(*c.Page->tvComponents),
            (std::vector<std::string>{
                "li0|TIWButton|0|/files/comptype.gif|/files/comptype.gif|/files/comptype.gif",
                "li1|btOne|0|/files/component.gif||",
                "li2|TOnlyReadOnly|0|/files/comptype.gif|/files/comptype.gif|/files/comptype.gif",
                "li3|roOnly|0|/files/component.gif||",
                "li4|TOnlyVisible|0|/files/comptype.gif|/files/comptype.gif|/files/comptype.gif",
                "li5|TIWButton|0|/files/component.gif||",
                "li6|btTwo|0|/files/component.gif||",  // under the class entry TIWButton
                "li7|btTwo|0|/files/component.gif||",  // and under the component named TIWButton
            }));
  EXPECT_EQ(Outline(*c.Page->tvComponents)[7], "TIWButton/btTwo");
  EXPECT_EQ(c.Page->tvComponents->Items()[7]->Parent(), c.Page->tvComponents->Items()[5]);
}

TEST(AddComponents, NothingQualifyingGivesAnEmptyTreeAndEmptyNamesAddNothing) {
  TAddComponentsCase c;
  Named<TUngoverned>(&c.Form, "plain");
  c.Dialog->AddComponents(c.Form, *c.Page);
  EXPECT_EQ(c.Page->tvComponents->Items().Count(), 0);
  c.Dialog->AddToList(*c.Page, "", "TIWButton");
  c.Dialog->AddToList(*c.Page, "btOne", "");
  EXPECT_EQ(c.Page->tvComponents->Items().Count(), 0);
}

TEST(AddPolicies, EntriesCarryTheTypeAsTagAndImageAndTheComponentsAsChildren) {
  TAddComponentsCase c;
  TkelFormPolicy formPolicy(nullptr);
  const std::vector<std::pair<std::uint8_t, std::vector<std::string>>> stored{
      {0, {"btSave", "edName"}}, {1, {}}, {2, {"a<b"}}, {3, {"x"}}, {255, {}}};
  for (std::size_t i = 0; i < stored.size(); ++i) {
    TkelPolicyItem* item = formPolicy.Policies()->Add();
    item->SetPolicyName("p" + std::to_string(i));
    item->SetPolicyType(stored[i].first);
    for (const std::string& name : stored[i].second) item->Components()->Add(name);
  }
  c.Dialog->AddPolicies(&c.Form, *c.Page, *formPolicy.Policies());
  EXPECT_EQ(Describe(*c.Page->tvPolicies), (std::vector<std::string>{
                                                "|p0|0|/files/disable.gif|/files/disable.gif|/files/disable.gif",
                                                "|btSave|-1|/files/component.gif||",
                                                "|edName|-1|/files/component.gif||",
                                                "|p1|1|/files/hide.gif|/files/hide.gif|/files/hide.gif",
                                                "|p2|2|/files/custom.gif|/files/custom.gif|/files/custom.gif",
                                                "|a<b|-1|/files/component.gif||",
                                                "|p3|3|/files/readonly.gif|/files/readonly.gif|/files/readonly.gif",
                                                "|x|-1|/files/component.gif||",
                                                "|p4|255|||",
                                            }));
  EXPECT_EQ(c.Page->tvPolicies->Items()[5]->Caption(), "a&lt;b") << "plain text is escaped once";
}

TEST(FormPolicyDlg, ExecuteShowsTheDesignerWithThePagesComponentsAndStoredPolicies) {
  TPolicySession s({.Permissions = {{"EditCustomers", "edName,btSave", "frmHost", 0}, {"Other", "x", "frmElse", 1}}});
  TIWFormPolicyDesigner& page = s.Execute();
  EXPECT_EQ(Outline(*page.tvComponents),
            (std::vector<std::string>{"TIWEdit", "TIWEdit/edName", "TIWButton", "TIWButton/btSave", "TIWLabel",
                                      "TIWLabel/lbNote"}))
      << "btReports is ignored; the form policy and the dialog publish nothing governable";
  EXPECT_EQ(Outline(*page.tvPolicies),
            (std::vector<std::string>{"EditCustomers", "EditCustomers/edName", "EditCustomers/btSave"}));
  EXPECT_EQ(page.FormPolicy(), s.Host->FormPolicy1);
  EXPECT_EQ(page.Policies(), s.Host->FormPolicy1->Policies());
  EXPECT_EQ(page.PolicyFormName, "frmHost");
  EXPECT_EQ(page.DialogFormName, "frmHost");
  EXPECT_EQ(page.Title, "Form Policy");
}

TEST(FormPolicyDlg, ExecuteRaisesBeforeAnyPageForAMissingFormPolicyOrOwner) {
  TPolicySession s;
  TkelIWFormPolicyDlg& dialog = *s.Host->PolicyDlg;
  const int pages = s.Session.App().FormCount();
  auto expectNoPage = [&](const char* message) {
    SCOPED_TRACE(message);
    try {
      dialog.Execute();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
    EXPECT_EQ(s.Session.App().FormCount(), pages);
    EXPECT_EQ(s.Session.ActiveForm(), s.Host);
  };
  dialog.SetFormPolicy(nullptr);
  expectNoPage("You must specify a FormPolicy.");

  TkelFormPolicy loose(nullptr);
  loose.SetSecurityManager(s.Db.Manager);
  dialog.SetFormPolicy(&loose);
  expectNoPage("The FormPolicy must sit on a form.");

  TkelIWFormPolicyDlg orphan(nullptr);
  orphan.SetFormPolicy(s.Host->FormPolicy1);
  try {
    orphan.Execute();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "The form-policy dialog must sit on a form.");
  }

  TComponent notAPage(nullptr);
  auto* misplaced = Make<TkelIWFormPolicyDlg>(&notAPage);
  misplaced->SetFormPolicy(s.Host->FormPolicy1);
  EXPECT_THROW(misplaced->Execute(), EInvalidCast);
  EXPECT_EQ(s.Session.App().FormCount(), pages);
}

TEST(FormPolicyDlg, ALoadFailureLeavesNoPageShownAndADestroyedFormPolicyIsDropped) {
  TPolicySession s;
  s.Host->FormPolicy1->SetSecurityManager(nullptr);
  EXPECT_THROW(s.Host->PolicyDlg->Execute(), Exception);
  EXPECT_EQ(s.Session.ActiveForm(), s.Host);
  s.Session.App().FreeReleasedForms();
  EXPECT_EQ(s.Session.App().FormCount(), 1);

  delete s.Host->FormPolicy1;
  EXPECT_EQ(s.Host->PolicyDlg->FormPolicy(), nullptr);
}

TEST(FormPolicyDlg, GetClassImageKnowsTheDesktopClassesInAnyCase) {
  TkelIWFormPolicyDlg dialog(nullptr);
  const std::vector<std::pair<std::string, int>> cases{
      {"TLabel", 1}, {"tdbtext", 1}, {"TEdit", 2},     {"TDBEdit", 2},    {"TButton", 3},     {"TBitBtn", 3},
      {"TCheckBox", 4}, {"TDBCheckBox", 4}, {"TRadioButton", 5}, {"TMenuItem", 6}, {"TListBox", 7}, {"TDBListBox", 7},
      {"TMemo", 8},  {"TDBMemo", 8},   {"TIWButton", 9}, {"TIWLabel", 9},   {"", 9}};
  for (const auto& [name, image] : cases) EXPECT_EQ(dialog.GetClassImage(name), image) << name;
}

}  // namespace
