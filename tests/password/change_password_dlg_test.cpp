// TkelIWChangePasswordDlg: its captions, what Execute hands to the page, dropping removed
// references, and its stored form.
#include <gtest/gtest.h>

#include <memory>

#include "web/engine/internal_files.h"
#include "core_interface/security_manager.h"
#include "rtl/stream.h"
#include "web/engine/test_session.h"
#include "password/uIWChangePasswordDlg.h"
#include "password/uIWChangePasswordForm.h"

namespace {

template <class T>
T* Named(TComponent& Owner, const std::string& Name) {
  auto* component = Make<T>(&Owner);
  component->SetName(Name);
  return component;
}

TEST(ChangePasswordDlg, AFreshDialogHasTheCaptionsAndRefusesToOpenWithoutAManager) {
  TIWTestSession session;
  TComponent owner(nullptr);
  auto* dlg = Make<TkelIWChangePasswordDlg>(&owner);
  EXPECT_EQ(dlg->TitleCaption, "Change Password");
  EXPECT_EQ(dlg->CurrentPasswordCaption, "Current password:");
  EXPECT_EQ(dlg->NewPasswordCaption, "New password:");
  EXPECT_EQ(dlg->ConfirmPasswordCaption, "Confirm password");
  EXPECT_EQ(dlg->OKButtonCaption, "OK");
  EXPECT_EQ(dlg->CancelButtonCaption, "Cancel");
  EXPECT_EQ(dlg->SecurityManager(), nullptr);
  EXPECT_EQ(dlg->LayoutMgr(), nullptr);
  try {
    dlg->Execute();
    FAIL() << "Execute ran without a security manager";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "You must specify a Security Controller");
  }
  EXPECT_EQ(session.App().FormCount(), 0) << "no page is created";
}

TEST(ChangePasswordDlg, ExecuteHandsOverCaptionsTitleAndReferencesButTheHeaderKeepsItsText) {
  TIWTestSession session;
  TComponent owner(nullptr);
  auto* manager = Make<TkelSecurityManager>(&owner);
  auto* layout = Make<TIWContainerLayout>(&owner);
  auto* dlg = Make<TkelIWChangePasswordDlg>(&owner);
  dlg->SetSecurityManager(manager);
  dlg->SetLayoutMgr(layout);
  dlg->TitleCaption = "Passwort ändern";
  dlg->CurrentPasswordCaption = "Altes Passwort:";
  dlg->NewPasswordCaption = "Neues Passwort:";
  dlg->ConfirmPasswordCaption = "Wiederholen:";
  dlg->OKButtonCaption = "Speichern";
  dlg->CancelButtonCaption = "Abbrechen";

  EXPECT_FALSE(dlg->Execute()) << "the browser user has not answered yet";
  auto* page = dynamic_cast<TIWChangePasswordForm*>(session.ActiveForm());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Title, "Passwort ändern");
  EXPECT_EQ(page->lbFormPolicy->Caption(), "Change Password");
  EXPECT_EQ(page->lbCurrentPassword->Caption(), "Altes Passwort:");
  EXPECT_EQ(page->lbNewPassword->Caption(), "Neues Passwort:");
  EXPECT_EQ(page->lbConfirmPassword->Caption(), "Wiederholen:");
  EXPECT_EQ(page->btOK->Caption(), "Speichern");
  EXPECT_EQ(page->btCancel->Caption(), "Abbrechen");
  EXPECT_EQ(page->SecurityManager(), manager);
  EXPECT_EQ(page->LayoutMgr(), layout);
  EXPECT_TRUE(FindInternalFile("/files/permission.gif").has_value()) << "the page registers its image";

  dlg->Execute();
  EXPECT_NE(session.ActiveForm(), page) << "every Execute opens a new page";
  EXPECT_EQ(session.App().FormCount(), 2);
}

// The manager is dropped when it leaves the dialog's owner; the layout manager whoever owns it.
TEST(ChangePasswordDlg, RemovedComponentsAreDroppedSoNoReferenceDangles) {
  TIWTestSession session;
  TComponent owner(nullptr);
  auto* dlg = Make<TkelIWChangePasswordDlg>(&owner);
  auto* manager = Make<TkelSecurityManager>(&owner);
  dlg->SetSecurityManager(manager);
  delete manager;
  EXPECT_EQ(dlg->SecurityManager(), nullptr);
  EXPECT_THROW(dlg->Execute(), Exception) << "a later Execute raises instead of using the manager";
  EXPECT_EQ(session.App().FormCount(), 0);

  const struct {
    const char* Case;
    bool SameOwner;
  } layouts[] = {{"sibling", true}, {"owned elsewhere", false}};
  for (const auto& c : layouts) {
    TComponent elsewhere(nullptr);
    auto* layout = Make<TIWContainerLayout>(c.SameOwner ? &owner : &elsewhere);
    dlg->SetLayoutMgr(layout);
    delete layout;
    EXPECT_EQ(dlg->LayoutMgr(), nullptr) << c.Case;
  }

  // A dialog that goes first leaves nothing behind in its layout manager's subscribers.
  TComponent elsewhere(nullptr);
  auto* layout = Make<TIWContainerLayout>(&elsewhere);
  dlg->SetLayoutMgr(layout);
  delete dlg;
  delete layout;
}

TEST(ChangePasswordDlg, StoredFormKeepsEveryCaptionAndBothReferences) {
  TComponent root(nullptr);
  root.SetName("Root");
  Named<TkelSecurityManager>(root, "Manager");
  Named<TIWContainerLayout>(root, "Layout");
  auto* dlg = Named<TkelIWChangePasswordDlg>(root, "Dlg");

  // Captions equal to the constructor's values are stored too: they have no declared default.
  const std::string fresh = WriteComponentText(root);
  std::size_t at = 0;
  for (const char* line : {"TitleCaption = 'Change Password'", "CurrentPasswordCaption = 'Current password:'",
                           "NewPasswordCaption = 'New password:'", "ConfirmPasswordCaption = 'Confirm password'",
                           "OKButtonCaption = 'OK'", "CancelButtonCaption = 'Cancel'"}) {
    std::size_t found = fresh.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " missing or out of order in\n" << fresh;
    at = found;
  }

  dlg->SetSecurityManager(As<TkelSecurityManager>(root.FindComponent("Manager")));
  dlg->SetLayoutMgr(As<TIWContainerLayout>(root.FindComponent("Layout")));
  dlg->TitleCaption = "";
  dlg->CurrentPasswordCaption = "It's yours:";
  dlg->NewPasswordCaption = "Neu\tPasswort";
  dlg->OKButtonCaption = "Speichern";
  const std::string text = WriteComponentText(root);
  const std::size_t manager = text.find("SecurityManager = Manager");
  const std::size_t layout = text.find("LayoutMgr = Layout");
  ASSERT_NE(manager, std::string::npos) << text;
  ASSERT_NE(layout, std::string::npos) << text;
  EXPECT_LT(manager, text.find("TitleCaption")) << "SecurityManager comes first";
  EXPECT_GT(layout, text.find("CancelButtonCaption")) << "LayoutMgr comes last";

  std::unique_ptr<TComponent> copy(CreateComponentFromText(text, nullptr));
  auto* read = As<TkelIWChangePasswordDlg>(copy->FindComponent("Dlg"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->SecurityManager(), copy->FindComponent("Manager"));
  EXPECT_EQ(read->LayoutMgr(), copy->FindComponent("Layout"));
  EXPECT_EQ(read->TitleCaption, "") << "an emptied caption must not come back as the constructor's";
  EXPECT_EQ(read->CurrentPasswordCaption, "It's yours:");
  EXPECT_EQ(read->NewPasswordCaption, "Neu\tPasswort");
  EXPECT_EQ(read->ConfirmPasswordCaption, "Confirm password");
  EXPECT_EQ(read->OKButtonCaption, "Speichern");
  EXPECT_EQ(read->CancelButtonCaption, "Cancel");
  EXPECT_EQ(WriteComponentText(*copy), text);
}

}  // namespace
