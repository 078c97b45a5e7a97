#include "test_form.h"

const TClassInfo& TDesktopTestForm::StaticClassInfo() {
  using F = TDesktopTestForm;
  static const TClassInfo info = TClassBuilder<F>("TDesktopTestForm", &TForm::StaticClassInfo())
                                     .Field("imBanner", &F::imBanner)
                                     .Field("lbTitle", &F::lbTitle)
                                     .Field("lbLink", &F::lbLink)
                                     .Field("edName", &F::edName)
                                     .Field("rgKind", &F::rgKind)
                                     .Field("tvTree", &F::tvTree)
                                     .Field("Bevel1", &F::Bevel1)
                                     .Field("btOK", &F::btOK)
                                     .Field("btRaise", &F::btRaise)
                                     .Field("ilTree", &F::ilTree)
                                     .Method("FormCreate", &F::FormCreate)
                                     .Method("lbLinkClick", &F::lbLinkClick)
                                     .Method("edNameChange", &F::edNameChange)
                                     .Method("rgKindClick", &F::rgKindClick)
                                     .Method("tvTreeChange", &F::tvTreeChange)
                                     .Method("btRaiseClick", &F::btRaiseClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TDesktopTestForm)
