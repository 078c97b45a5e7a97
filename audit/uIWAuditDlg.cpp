#include "audit/uIWAuditDlg.h"

#include "audit/uIWAuditForm.h"
#include "rtl/typinfo.h"

const TClassInfo& TkelIWAuditDlg::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TkelIWAuditDlg>("TkelIWAuditDlg", &TkelIWManagerPageDlg::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TkelIWAuditDlg)

TkelIWAuditDlg::TkelIWAuditDlg(TComponent* AOwner) : TkelIWManagerPageDlg(AOwner, "Audit Trail") {}

bool TkelIWAuditDlg::Execute() {
  ShowPage<TIWAuditForm>([](TIWAuditForm& Page) { Page.ShowNewest(); });
  return false;
}
