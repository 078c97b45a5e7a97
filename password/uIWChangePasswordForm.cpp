#include "password/uIWChangePasswordForm.h"

#include <utility>

#include "core_interface/password_hash.h"
#include "rtl/typinfo.h"
#include "web/engine/server.h"

const TClassInfo& TIWChangePasswordForm::StaticClassInfo() {
  using F = TIWChangePasswordForm;
  static const TClassInfo info = TClassBuilder<F>("TIWChangePasswordForm", &TIWAppForm::StaticClassInfo())
                                     .KEL_FIELD(F, IWRegion2)
                                     .KEL_FIELD(F, IWImageFile1)
                                     .KEL_FIELD(F, lbFormPolicy)
                                     .KEL_FIELD(F, IWRegion1)
                                     .KEL_FIELD(F, lbCurrentPassword)
                                     .KEL_FIELD(F, edCurrentPassword)
                                     .KEL_FIELD(F, lbNewPassword)
                                     .KEL_FIELD(F, edNewPassword)
                                     .KEL_FIELD(F, lbConfirmPassword)
                                     .KEL_FIELD(F, edConfirmPassword)
                                     .KEL_FIELD(F, btOK)
                                     .KEL_FIELD(F, btCancel)
                                     .KEL_FIELD(F, lbMessage)
                                     .KEL_METHOD(F, IWAppFormCreate)
                                     .KEL_METHOD(F, btOKClick)
                                     .KEL_METHOD(F, btCancelClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWChangePasswordForm)

void TIWChangePasswordForm::IWAppFormCreate(TObject*) {
  TIWServer::AddInternalFile("IW_GFX_permission", "/files/permission.gif");
}

void TIWChangePasswordForm::btOKClick(TObject*) {
  // The typed texts leave the page at once and are wiped when the click ends.
  std::string current = std::exchange(edCurrentPassword->Text, std::string());
  std::string newPassword = std::exchange(edNewPassword->Text, std::string());
  std::string confirmation = std::exchange(edConfirmPassword->Text, std::string());
  const TWipeOnExit wipeCurrent(current), wipeNew(newPassword), wipeConfirmation(confirmation);
  lbMessage->SetCaption("");
  TkelSecurityManager& manager = RequireSecurityManager(FSecurityManager);
  // The core keeps only a hash, so the typed password is checked against it.
  if (!manager.CheckCurrentPassword(current)) {
    lbMessage->SetMessageFor(edCurrentPassword->Name());
    lbMessage->SetCaption("The current password is not correct.");
    return;
  }
  if (newPassword != confirmation) {
    lbMessage->SetMessageFor(edConfirmPassword->Name());
    lbMessage->SetCaption("The new passwords do not match.");
    return;
  }
  // An empty new password goes to the core as it is; the core refuses it with its own message.
  manager.ModifyPassword(newPassword);
  if (OnChanged) OnChanged();
  Release();
}

void TIWChangePasswordForm::btCancelClick(TObject*) { Release(); }
