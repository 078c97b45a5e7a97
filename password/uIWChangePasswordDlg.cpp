#include "password/uIWChangePasswordDlg.h"

#include "password/uIWChangePasswordForm.h"
#include "rtl/typinfo.h"

// The captions have no declared default, so the writer stores each of them whatever its value.
const TClassInfo& TkelIWChangePasswordDlg::StaticClassInfo() {
  using D = TkelIWChangePasswordDlg;
  static const TClassInfo info = TClassBuilder<D>("TkelIWChangePasswordDlg", &TComponent::StaticClassInfo())
                                     .Prop("SecurityManager", &D::SecurityManager, &D::SetSecurityManager)
                                     .Prop("TitleCaption", &D::TitleCaption)
                                     .Prop("CurrentPasswordCaption", &D::CurrentPasswordCaption)
                                     .Prop("NewPasswordCaption", &D::NewPasswordCaption)
                                     .Prop("ConfirmPasswordCaption", &D::ConfirmPasswordCaption)
                                     .Prop("OKButtonCaption", &D::OKButtonCaption)
                                     .Prop("CancelButtonCaption", &D::CancelButtonCaption)
                                     .Prop("LayoutMgr", &D::LayoutMgr, &D::SetLayoutMgr)
                                     .Event("OnPasswordChanged", &D::OnPasswordChanged)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelIWChangePasswordDlg)

TkelIWChangePasswordDlg::TkelIWChangePasswordDlg(TComponent* AOwner)
    : TComponent(AOwner),
      TitleCaption("Change Password"),
      CurrentPasswordCaption("Current password:"),
      NewPasswordCaption("New password:"),
      ConfirmPasswordCaption("Confirm password"),
      OKButtonCaption("OK"),
      CancelButtonCaption("Cancel") {}

bool TkelIWChangePasswordDlg::Execute() {
  TkelSecurityManager& manager = RequireSecurityManager(FSecurityManager);
  auto* page = CreateForm<TIWChangePasswordForm>();
  page->lbCurrentPassword->SetCaption(CurrentPasswordCaption);
  page->lbNewPassword->SetCaption(NewPasswordCaption);
  page->lbConfirmPassword->SetCaption(ConfirmPasswordCaption);
  page->edCurrentPassword->Text.clear();
  page->edNewPassword->Text.clear();
  page->edConfirmPassword->Text.clear();
  page->btOK->SetCaption(OKButtonCaption);
  page->btCancel->SetCaption(CancelButtonCaption);
  page->Title = TitleCaption;  // the header label lbFormPolicy keeps its own text
  page->SetSecurityManager(&manager);
  page->SetLayoutMgr(FLayoutMgr);
  // The component may be gone by the time the user answers.
  page->OnChanged = [self = TComponentRef<TkelIWChangePasswordDlg>(this)] {
    if (self && self->OnPasswordChanged) self->OnPasswordChanged(self);
  };
  page->Show();
  return false;
}
