#include "host_page.h"

#include "rtl/typinfo.h"

const TClassInfo& TPasswordHostPage::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TPasswordHostPage>("TPasswordHostPage", &TIWAppForm::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TPasswordHostPage)
