#include "access/uIWAccessReviewDlg.h"

#include "access/uIWAccessReviewForm.h"
#include "rtl/typinfo.h"

const TClassInfo& TkelIWAccessReviewDlg::StaticClassInfo() {
  using D = TkelIWAccessReviewDlg;
  static const TClassInfo info = TClassBuilder<D>("TkelIWAccessReviewDlg", &TComponent::StaticClassInfo())
                                     .Prop("SecurityManager", &D::SecurityManager, &D::SetSecurityManager)
                                     .Prop("FormCaption", &D::FormCaption)
                                     .Prop("LayoutMgr", &D::LayoutMgr, &D::SetLayoutMgr)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelIWAccessReviewDlg)

TkelIWAccessReviewDlg::TkelIWAccessReviewDlg(TComponent* AOwner) : TComponent(AOwner), FormCaption("Access Review") {}

bool TkelIWAccessReviewDlg::Execute() {
  TkelSecurityManager& manager = RequireSecurityManager(FSecurityManager);
  manager.CheckBindings();
  auto* page = CreateForm<TIWAccessReviewForm>();
  try {
    page->Title = FormCaption;
    page->lbTitle->SetCaption(FormCaption);
    page->SetSecurityManager(&manager);
    page->SetLayoutMgr(FLayoutMgr);
    page->ShowMatrix();
  } catch (...) {
    page->Release();
    throw;
  }
  page->Show();
  return false;
}
