// OK on the designer page: SavePolicies rebuilds the form policy's collection from the tree and
// stores every policy under the dialog's page name.
#include <gtest/gtest.h>

#include "failing_vfs.h"
#include "policy_fixture.h"
#include "temp_database.h"

namespace {

const char* const kRows = "SELECT \"Permission\", \"Items\", \"FormName\", \"Action\" FROM \"permissions\" ORDER BY rowid";

// Types Name into the edit and adds it as a policy.
void AddPolicy(TPolicySession& S, const std::string& Name) {
  S.Session.Event("edAddPolicy", "keyup", "", {{"edAddPolicy", Name}});
  S.Render();
  ASSERT_EQ(S.Session.Click("btAddPolicy", {{"edAddPolicy", Name}}), TEventOutcome::Ran);
  S.Render();
}

// Adds the component entry of that outline ("TIWButton/btSave") under the selected policy.
void AddComponent(TPolicySession& S, TIWFormPolicyDesigner& Page, const std::string& Component) {
  S.Session.ClickItem("tvComponents", IndexOf(*Page.tvComponents, Component));
  S.Render();
  ASSERT_EQ(S.Session.Click("btAddComp"), TEventOutcome::Ran);
  S.Render();
}

TEST(SavePolicies, AnEmptyTreeStoresNothingAndClosesTheDataSetItOpened) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "open before" : "closed before");
    TPolicySession s;
    TIWFormPolicyDesigner& page = s.Execute();
    s.Db.Permissions->SetActive(open);
    page.SavePolicies();
    EXPECT_EQ(s.Host->FormPolicy1->Policies()->Count(), 0);
    EXPECT_EQ(s.Db.Permissions->Active(), open);
    EXPECT_TRUE(s.Db.Query(kRows).empty());
  }
}

TEST(SavePolicies, StoresLoadedThenAddedPoliciesInTreeOrderWithTheirComponentsAndTypes) {
  TPolicySession s({.Permissions = {{"SecurityAdmin"}, {"Loaded", "edName", "frmHost", 1}, {"Gone", "", "frmHost", 0}}});
  TIWFormPolicyDesigner& page = s.Execute();
  s.Session.ClickItem("tvPolicies", IndexOf(*page.tvPolicies, "Gone"));
  s.Render();
  s.Session.Click("btDelPolicy");
  s.Render();
  AddPolicy(s, "O'Brien\"); DROP TABLE permissions; --");  // no type, no components
  AddPolicy(s, "Triple");
  s.Session.ClickItem("tvPolicies", IndexOf(*page.tvPolicies, "Triple"));  // enables the types
  s.Render();
  s.Session.Event("rgPolicyType", "click", "2");
  AddComponent(s, page, "TIWEdit/edName");
  AddComponent(s, page, "TIWButton/btSave");
  AddComponent(s, page, "TIWEdit/edName");
  s.Session.ClickItem("tvPolicies", IndexOf(*page.tvPolicies, "Loaded"));
  s.Render();
  s.Session.Event("rgPolicyType", "click", "3");
  s.Render();

  ASSERT_EQ(s.Session.Click("btOK"), TEventOutcome::Ran);
  EXPECT_EQ(s.Session.ActiveForm(), s.Host);
  EXPECT_EQ(s.Db.Query(kRows), (std::vector<TTextRow>{{"SecurityAdmin", "", "", "0"},
                                                      {"Loaded", "edName", "frmHost", "3"},
                                                      {"O'Brien\"); DROP TABLE permissions; --", "", "frmHost", "255"},
                                                      {"Triple", "edName,btSave,edName", "frmHost", "2"}}))
      << "a stored policy is replaced, an untyped one stored as 255, every text bound as it stands";
  const TkelPolicy& policies = *s.Host->FormPolicy1->Policies();
  ASSERT_EQ(policies.Count(), 3);
  EXPECT_EQ(policies.Items(1)->PolicyType(), 255);
  EXPECT_EQ(policies.Items(1)->Components()->Count(), 0);
  EXPECT_EQ(policies.Items(2)->Components()->Items(), (std::vector<std::string>{"edName", "btSave", "edName"}));
}

TEST(SavePolicies, TheDialogsPageNamesStoredPoliciesWhileTheFormPolicysPageLoadsAndDeletes) {
  TPolicySession s({.Permissions = {{"Elsewhere", "x", "frmOther", 0}, {"Drop", "", "frmOther", 1}}});
  TIWAppForm other(nullptr);
  other.SetName("frmOther");
  auto* formPolicy = Make<TkelFormPolicy>(&other);
  formPolicy->SetSecurityManager(s.Db.Manager);
  s.Host->PolicyDlg->SetFormPolicy(formPolicy);
  TIWFormPolicyDesigner& page = s.Execute();
  EXPECT_EQ(Outline(*page.tvPolicies), (std::vector<std::string>{"Elsewhere", "Elsewhere/x", "Drop"}));
  s.Session.ClickItem("tvPolicies", 2);
  s.Render();
  s.Session.Click("btDelPolicy");
  s.Render();
  s.Session.Click("btOK");
  EXPECT_EQ(s.Db.Query(kRows), (std::vector<TTextRow>{{"Elsewhere", "x", "frmOther", "0"}, {"Elsewhere", "x", "frmHost", "0"}}));
}

TEST(SavePolicies, AFailingStoreKeepsThePageOpenAndClosesWhatItOpened) {
  TTempDatabase file;
  TPolicySession s({}, failing_vfs::Uri(file.Path()));
  TIWFormPolicyDesigner& page = s.Execute();
  AddPolicy(s, "First");
  AddPolicy(s, "Second");
  s.Db.Permissions->Close();
  failing_vfs::SetFailWhen([] { return true; });
  EXPECT_EQ(s.Session.Click("btOK"), TEventOutcome::Ran);
  EXPECT_FALSE(s.Session.TakeError().empty());
  EXPECT_EQ(s.Session.ActiveForm(), &page);
  EXPECT_FALSE(s.Db.Permissions->Active());
  EXPECT_EQ(s.Host->FormPolicy1->Policies()->Count(), 1) << "the items appended so far stay";
  failing_vfs::SetFailWhen({});
  s.Render();
  s.Session.Click("btOK");
  EXPECT_EQ(s.Session.ActiveForm(), s.Host);
  EXPECT_EQ(s.Db.Query("SELECT \"Permission\" FROM \"permissions\" ORDER BY rowid"),
            (std::vector<TTextRow>{{"First"}, {"Second"}}));
}

}  // namespace
