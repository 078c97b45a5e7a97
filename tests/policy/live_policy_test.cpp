// Live policies: a form policy on an application page applies its form's stored policies to the
// page for the signed-in user, and the request cycle holds them against forged requests.
#include <gtest/gtest.h>

#include <functional>

#include "policy_fixture.h"
#include "select_counter.h"

namespace {

// Stored rows: users who hold the permission "P" directly, through a group, or not at all.
TSecurityRows Rows(int PolicyType, const std::string& Components) {
  return {.Users = {{"direct", "pw"}, {"member", "pw"}, {"outsider", "pw"}},
          .UserPermissions = {{"direct", "P"}},
          .Groups = {{"holders"}},
          .GroupPermissions = {{"holders", "P"}},
          .Members = {{"member", "holders"}},
          .Permissions = {{"P"}, {"P", Components, "frmHost", PolicyType}}};
}

struct TLiveCase {
  int Type;
  const char* User;
  // What the user then sees and can do on the page.
  bool SaveShown, SaveClickRuns, NameShown, NameTakesValue;
  bool NameReadOnly;
  int CustomActions;
};

TEST(LivePolicy, EachTypeRestrictsOnlyUsersWhoLackThePermission) {
  const TLiveCase cases[] = {
      {0, "outsider", true, false, true, false, false, 0}, {0, "direct", true, true, true, true, false, 0},
      {0, "member", true, true, true, true, false, 0},     {1, "outsider", false, false, false, false, false, 0},
      {1, "direct", true, true, true, true, false, 0},     {1, "member", true, true, true, true, false, 0},
      {2, "outsider", true, true, true, true, false, 2},   {2, "direct", true, true, true, true, false, 0},
      {2, "member", true, true, true, true, false, 0},     {3, "outsider", true, false, true, false, true, 0},
      {3, "direct", true, true, true, true, false, 0},     {3, "member", true, true, true, true, false, 0},
  };
  for (const TLiveCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Type) + " for " + c.User);
    TPolicySession s(Rows(c.Type, "edName,btSave,Missing"));
    std::vector<std::string> reported;
    s.Host->FormPolicy1->OnCustomAction = [&](TObject* Sender, const std::string& Policy, TComponent* Component) {
      EXPECT_EQ(Sender, s.Host->FormPolicy1);
      reported.push_back(Policy + ":" + Component->Name());
    };
    ASSERT_TRUE(s.Db.Manager->Login(c.User, "pw"));
    const std::string html = s.Render();
    EXPECT_EQ(static_cast<int>(reported.size()), c.CustomActions);
    if (c.CustomActions > 0) {
      EXPECT_EQ(reported.front(), "P:edName");
    }
    EXPECT_EQ(html.find("id=\"btSave\"") != std::string::npos, c.SaveShown);
    EXPECT_EQ(html.find("id=\"edName\"") != std::string::npos, c.NameShown);
    EXPECT_EQ(s.Host->edName->ReadOnly, c.NameReadOnly);
    if (c.NameReadOnly) {
      EXPECT_NE(html.find(" readonly"), std::string::npos);
    }

    // A forged click on Save, and a forged value for the edit sent with another control's click.
    EXPECT_EQ(s.Session.Click("btSave"), c.SaveClickRuns ? TEventOutcome::Ran : TEventOutcome::Ignored);
    EXPECT_EQ(s.Host->SaveClicks, c.SaveClickRuns ? 1 : 0);
    s.Host->edName->Text = "kept";
    s.Session.Click("btReports", {{"edName", "forged"}});
    EXPECT_EQ(s.Host->ReportsClicks, 1);
    EXPECT_EQ(s.Host->edName->Text, c.NameTakesValue ? "forged" : "kept");
  }
}

TEST(LivePolicy, AGrantAndARevokeTakeEffectAtTheNextRequest) {
  TPolicySession s(Rows(0, "btSave"));
  ASSERT_TRUE(s.Db.Manager->Login("outsider", "pw"));
  s.Render();
  EXPECT_EQ(s.Session.Click("btSave"), TEventOutcome::Ignored);
  TkelUserAccessBindary& rights = *s.Db.Manager->UserBindary()->UserPermissions();
  ASSERT_TRUE(rights.GrantPermission("outsider", "P"));
  s.Render();
  EXPECT_EQ(s.Session.Click("btSave"), TEventOutcome::Ran);
  ASSERT_TRUE(rights.RevokePermission("outsider", "P"));
  s.Render();
  EXPECT_EQ(s.Session.Click("btSave"), TEventOutcome::Ignored);
  EXPECT_EQ(s.Host->SaveClicks, 1);
}

TEST(LivePolicy, ARevokeHoldsAgainstAClickSentWithNoRenderingInBetween) {
  TPolicySession s(Rows(0, "btSave"));
  ASSERT_TRUE(s.Db.Manager->Login("direct", "pw"));
  s.Render();
  EXPECT_EQ(s.Session.Click("btSave"), TEventOutcome::Ran);
  ASSERT_TRUE(s.Db.Manager->UserBindary()->UserPermissions()->RevokePermission("direct", "P"));
  EXPECT_EQ(s.Session.Click("btSave"), TEventOutcome::Ignored);
  EXPECT_EQ(s.Host->SaveClicks, 1);
}

TEST(LivePolicy, AppliesAsSoonAsThePageIsGivenItsSecurityManager) {
  TPolicySession s(Rows(1, "btSave"));
  // Nobody is signed in yet, so nobody holds P; no rendering has run.
  EXPECT_FALSE(s.Host->btSave->Visible());
  EXPECT_EQ(s.Session.Click("btSave"), TEventOutcome::Ignored);
  EXPECT_TRUE(s.Host->FormPolicy1->Policies()->Count() == 0) << "the edited collection is left alone";
}

// What the page had taken away itself before the policy applied (a disabled label, a hidden
// button, a read-only edit) stays taken away once the user is granted the policy's permission;
// what only the policy took comes back.
TEST(LivePolicy, WhatThePageSetItselfComesBackAsItWasWithTheGrant) {
  const struct {
    int Type;
    std::function<void(TPolicyHostPage&)> SetByPage;
    std::function<bool(const TPolicyHostPage&)> StillTaken;
  } cases[] = {
      {0, [](TPolicyHostPage& p) { p.lbNote->SetEnabled(false); }, [](const TPolicyHostPage& p) { return !p.lbNote->Enabled(); }},
      {1, [](TPolicyHostPage& p) { p.lbNote->SetVisible(false); }, [](const TPolicyHostPage& p) { return !p.lbNote->Visible(); }},
      {3, [](TPolicyHostPage& p) { p.edName->ReadOnly = true; }, [](const TPolicyHostPage& p) { return p.edName->ReadOnly; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Type);
    TSecurityFixture db(Rows(c.Type, "btSave,lbNote,edName"));
    TIWTestSession session;
    auto* page = CreateForm<TPolicyHostPage>();
    c.SetByPage(*page);  // the application's own state before any policy
    page->FormPolicy1->SetSecurityManager(db.Manager);
    page->Show();
    ASSERT_TRUE(db.Manager->Login("outsider", "pw"));
    session.Render();
    EXPECT_EQ(session.Click("btSave"), TEventOutcome::Ignored);
    ASSERT_TRUE(db.Manager->UserBindary()->UserPermissions()->GrantPermission("outsider", "P"));
    session.Render();
    EXPECT_EQ(session.Click("btSave"), TEventOutcome::Ran) << "what only the policy took comes back";
    EXPECT_TRUE(c.StillTaken(*page)) << "the policy gives back the value it found";
  }
}

TEST(LivePolicy, ARenderingOverUnchangedPermissionDataRunsNoQuery) {
  TPolicySession s(Rows(0, "btSave,edName"));
  ASSERT_TRUE(s.Db.Manager->Login("member", "pw"));
  s.Render();
  TSelectCounter selects(*s.Db.Connection);
  s.Render();
  s.Render();
  EXPECT_EQ(selects.Count(), 0);
  s.Db.Manager->GroupBindary()->GroupPermissions()->RevokePermission("holders", "P");
  s.Render();
  EXPECT_FALSE(s.Host->btSave->Enabled()) << "a change is seen at once";
}

}  // namespace
