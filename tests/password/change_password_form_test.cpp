// TIWChangePasswordForm driven through the session's request cycle: the values of the three
// masked edits travel with the click, as they do from the browser.
#include <gtest/gtest.h>

#include "host_page.h"
#include "security_fixture.h"
#include "web/engine/test_session.h"
#include "password/uIWChangePasswordDlg.h"
#include "password/uIWChangePasswordForm.h"

namespace {

using TValues = std::vector<std::pair<std::string, std::string>>;

TValues Typed(const std::string& Current, const std::string& New, const std::string& Confirm) {
  return {{"edCurrentPassword", Current}, {"edNewPassword", New}, {"edConfirmPassword", Confirm}};
}

// alice is signed in on a host page and has opened the change-password page; bob is another user.
class ChangePasswordForm : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Db.Manager->Login("alice", "old-secret"));
    Host = CreateForm<TPasswordHostPage>();
    Host->Show();
    Dialog = Make<TkelIWChangePasswordDlg>(Db.Root.get());
    Dialog->SetSecurityManager(Db.Manager);
    Dialog->Execute();
    Page = dynamic_cast<TIWChangePasswordForm*>(Session.ActiveForm());
    ASSERT_NE(Page, nullptr);
  }

  std::string Hash(const std::string& User) const {
    return Db.Query("SELECT \"Password\" FROM \"users\" WHERE \"UserName\" = '" + User + "'").at(0).at(0);
  }

  TSecurityFixture Db{{.Users = {{"alice", "old-secret"}, {"bob", "bob-secret"}}}};
  TIWTestSession Session;  // declared after Db: its pages go before the manager they refer to
  TPasswordHostPage* Host = nullptr;
  TkelIWChangePasswordDlg* Dialog = nullptr;
  TIWChangePasswordForm* Page = nullptr;
};

TEST_F(ChangePasswordForm, OkWithTheRightCurrentPasswordStoresANewHashForTheSignedInUserOnly) {
  const std::string bobHash = Hash("bob");
  EXPECT_EQ(Session.Click("btOK", Typed("old-secret", "n3w-Secret", "n3w-Secret")), TEventOutcome::Ran);
  EXPECT_EQ(Session.TakeError(), "");
  EXPECT_EQ(Session.ActiveForm(), Host) << "the page closes and the host page is shown again";
  EXPECT_EQ(Session.App().FormCount(), 1) << "the released page is freed after the request";

  const std::string aliceHash = Hash("alice");
  EXPECT_TRUE(aliceHash.starts_with("$argon2id$")) << "only a hash is stored";
  EXPECT_EQ(aliceHash.find("n3w-Secret"), std::string::npos);
  EXPECT_EQ(Hash("bob"), bobHash);
  EXPECT_FALSE(Db.Manager->Login("alice", "old-secret"));
  EXPECT_TRUE(Db.Manager->Login("alice", "n3w-Secret"));
  EXPECT_TRUE(Db.Manager->Login("bob", "bob-secret"));
}

// Each refusal leaves the hash as it was and the page open, and the next rendering carries none
// of the typed passwords.
TEST_F(ChangePasswordForm, RefusedChangesKeepThePageAndTheStoredHash) {
  const struct {
    const char* Current;
    const char* New;
    const char* Confirm;
    const char* Notice;  // in lbMessage
    const char* Error;   // raised by the core, shown by the framework
  } cases[] = {
      {"wrong-guess", "n3w-Secret", "n3w-Secret", "The current password is not correct.", ""},
      {"Old-secret", "n3w-Secret", "n3w-Secret", "The current password is not correct.", ""},
      {"", "n3w-Secret", "n3w-Secret", "The current password is not correct.", ""},
      {"bob-secret", "n3w-Secret", "n3w-Secret", "The current password is not correct.", ""},
      {"old-secret", "n3w-Secret", "n3w-secreT", "The new passwords do not match.", ""},
      {"old-secret", "n3w-Secret", "", "The new passwords do not match.", ""},
      {"old-secret", "", "", "", "The new password must not be empty."},
  };
  const std::string aliceHash = Hash("alice");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Current) + " / " + c.New + " / " + c.Confirm);
    Session.Click("btOK", Typed(c.Current, c.New, c.Confirm));
    EXPECT_EQ(Session.ActiveForm(), Page);
    EXPECT_EQ(Page->lbMessage->Caption(), c.Notice);
    const std::string html = Session.Render();
    for (const char* shown : {c.Notice, c.Error}) {
      if (*shown != '\0') {
        EXPECT_NE(html.find(shown), std::string::npos) << shown;
      }
    }
    for (const char* typed : {c.Current, c.New, c.Confirm}) {
      if (*typed != '\0') {
        EXPECT_EQ(html.find(typed), std::string::npos) << typed << " reached the page";
      }
    }
    EXPECT_EQ(Hash("alice"), aliceHash);
  }
  EXPECT_TRUE(Db.Manager->Login("alice", "old-secret"));
}

TEST_F(ChangePasswordForm, CancelClosesThePageWithoutTouchingTheHash) {
  const std::string aliceHash = Hash("alice");
  EXPECT_EQ(Session.Click("btCancel", Typed("old-secret", "n3w-Secret", "n3w-Secret")), TEventOutcome::Ran);
  EXPECT_EQ(Session.TakeError(), "");
  EXPECT_EQ(Session.ActiveForm(), Host);
  EXPECT_EQ(Hash("alice"), aliceHash);
  EXPECT_TRUE(Db.Manager->Login("alice", "old-secret"));
}

TEST_F(ChangePasswordForm, ThePageRendersMaskedEmptyEditsAndItsImage) {
  const std::string html = Session.Render();
  for (const char* id : {"edCurrentPassword", "edNewPassword", "edConfirmPassword"}) {
    const std::size_t at = html.find(std::string("id=\"") + id + "\"");
    ASSERT_NE(at, std::string::npos) << id;
    const std::string tag = html.substr(at, html.find('>', at) - at);
    EXPECT_NE(tag.find("type=\"password\""), std::string::npos) << tag;
    EXPECT_NE(tag.find("value=\"\""), std::string::npos) << tag;
  }
  EXPECT_NE(html.find("src=\"/files/permission.gif\""), std::string::npos);
}

// The page asks to be told when its manager goes; OK then raises instead of using it.
TEST_F(ChangePasswordForm, OkAfterTheManagerIsGoneRaisesInsteadOfUsingIt) {
  delete Db.Manager;
  Db.Manager = nullptr;
  EXPECT_EQ(Dialog->SecurityManager(), nullptr) << "the dialog shares the manager's owner";
  EXPECT_EQ(Page->SecurityManager(), nullptr);
  Session.Click("btOK", Typed("old-secret", "n3w-Secret", "n3w-Secret"));
  EXPECT_EQ(Session.TakeError(), "You must specify a Security Controller");
  EXPECT_EQ(Session.ActiveForm(), Page);
}

}  // namespace
