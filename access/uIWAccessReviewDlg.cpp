#include "access/uIWAccessReviewDlg.h"

#include "access/uIWAccessReviewForm.h"
#include "rtl/typinfo.h"

const TClassInfo& TkelIWAccessReviewDlg::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TkelIWAccessReviewDlg>("TkelIWAccessReviewDlg", &TkelIWManagerPageDlg::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TkelIWAccessReviewDlg)

TkelIWAccessReviewDlg::TkelIWAccessReviewDlg(TComponent* AOwner) : TkelIWManagerPageDlg(AOwner, "Access Review") {}

bool TkelIWAccessReviewDlg::Execute() {
  RequireSecurityManager(SecurityManager()).CheckBindings();
  ShowPage<TIWAccessReviewForm>([](TIWAccessReviewForm& Page) { Page.ShowMatrix(); });
  return false;
}
