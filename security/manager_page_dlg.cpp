#include "security/manager_page_dlg.h"

#include "rtl/typinfo.h"

const TClassInfo& TkelIWManagerPageDlg::StaticClassInfo() {
  using D = TkelIWManagerPageDlg;
  static const TClassInfo info = TClassBuilder<D>("TkelIWManagerPageDlg", &TComponent::StaticClassInfo())
                                     .Prop("SecurityManager", &D::SecurityManager, &D::SetSecurityManager)
                                     .Prop("FormCaption", &D::FormCaption)
                                     .Prop("LayoutMgr", &D::LayoutMgr, &D::SetLayoutMgr)
                                     .Build();
  return info;
}
