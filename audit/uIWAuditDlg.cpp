#include "audit/uIWAuditDlg.h"

#include "audit/uIWAuditForm.h"
#include "rtl/typinfo.h"

const TClassInfo& TkelIWAuditDlg::StaticClassInfo() {
  using D = TkelIWAuditDlg;
  static const TClassInfo info = TClassBuilder<D>("TkelIWAuditDlg", &TComponent::StaticClassInfo())
                                     .Prop("SecurityManager", &D::SecurityManager, &D::SetSecurityManager)
                                     .Prop("FormCaption", &D::FormCaption)
                                     .Prop("LayoutMgr", &D::LayoutMgr, &D::SetLayoutMgr)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelIWAuditDlg)

TkelIWAuditDlg::TkelIWAuditDlg(TComponent* AOwner) : TComponent(AOwner), FormCaption("Audit Trail") {}

bool TkelIWAuditDlg::Execute() {
  TkelSecurityManager& manager = RequireSecurityManager(FSecurityManager);
  auto* page = CreateForm<TIWAuditForm>();
  page->Title = FormCaption;
  page->lbTitle->SetCaption(FormCaption);
  page->SetSecurityManager(&manager);
  page->SetLayoutMgr(FLayoutMgr);
  page->ShowNewest();
  page->Show();
  return false;
}
