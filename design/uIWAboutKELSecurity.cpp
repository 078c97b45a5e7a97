#include "design/uIWAboutKELSecurity.h"

#include "desktop/shell.h"

const TClassInfo& TVersionEditor::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TVersionEditor>("TVersionEditor", &TPropertyEditor::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TVersionEditor)

const TClassInfo& TfrmAboutKelUtilities::StaticClassInfo() {
  using F = TfrmAboutKelUtilities;
  static const TClassInfo info = TClassBuilder<F>("TfrmAboutKelUtilities", &TForm::StaticClassInfo())
                                     .Field("Image1", &F::Image1)
                                     .Field("labTitle", &F::labTitle)
                                     .Field("Label4", &F::Label4)
                                     .Field("Label1", &F::Label1)
                                     .Field("Label3", &F::Label3)
                                     .Field("Label5", &F::Label5)
                                     .Field("Label6", &F::Label6)
                                     .Field("Label7", &F::Label7)
                                     .Field("Bevel1", &F::Bevel1)
                                     .Field("Label8", &F::Label8)
                                     .Field("btnOK", &F::btnOK)
                                     .Method("FormCreate", &F::FormCreate)
                                     .Method("Label1Click", &F::Label1Click)
                                     .Method("Label5Click", &F::Label5Click)
                                     .Method("Label7Click", &F::Label7Click)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TfrmAboutKelUtilities)

const char* MakerWebAddress() { return KELSEC_MAKER_WEB_ADDRESS; }
const char* SupportMailAddress() { return KELSEC_SUPPORT_MAIL; }
const char* SalesMailAddress() { return KELSEC_SALES_MAIL; }

namespace {
// The host's shell open: its result is ignored, the box stays open whatever happened.
void OpenLink(const std::string& Target) { ShellExecute("open", Target, "", "", SW_SHOWNORMAL); }
}  // namespace

bool TVersionEditor::AllEqual() { return StrValuesEqual(); }

void TVersionEditor::Edit() { MakeForm<TfrmAboutKelUtilities>()->ShowModal(); }

TPropertyAttributes TVersionEditor::GetAttributes() { return {paDialog, paMultiSelect, paRevertable}; }

void TfrmAboutKelUtilities::FormCreate(TObject* /*Sender*/) { labTitle->Caption += kPackageVersion; }

void TfrmAboutKelUtilities::Label1Click(TObject* /*Sender*/) { OpenLink(MakerWebAddress()); }

void TfrmAboutKelUtilities::Label5Click(TObject* /*Sender*/) { OpenLink(std::string("mailto:") + SupportMailAddress()); }

void TfrmAboutKelUtilities::Label7Click(TObject* /*Sender*/) { OpenLink(std::string("mailto:") + SalesMailAddress()); }
