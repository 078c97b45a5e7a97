// uIWAboutKELSecurity: TVersionEditor, the property editor of the Version property of the
// security manager and the form policy, which always shows the package's version and opens the
// About box; and the About box TfrmAboutKelUtilities (layout: resources/about/), with links to
// the maker's web site and mail addresses, which are settings of the package's build.
#pragma once

#include <string>

#include "designtime/property_editor.h"
#include "core_interface/version.h"
#include "desktop/bevel.h"
#include "desktop/button.h"
#include "desktop/form.h"
#include "desktop/image.h"
#include "desktop/label.h"

// The package's version, shown by the Version editor and the About box's title: the project's
// version, as the security core reports it.
inline constexpr const char* kPackageVersion = kelSecurityVersion;

class TVersionEditor : public TPropertyEditor {
  KEL_CLASS
 public:
  using TPropertyEditor::TPropertyEditor;
  // True for one selected component; for several, true only when every one stores the same
  // text as the first (compared exactly).
  bool AllEqual() override;
  // Shows the About box modally; its answer is not used.
  void Edit() override;
  // Dialog, multi-select, revertable.
  TPropertyAttributes GetAttributes() override;
  // The package's version, whatever the component stores.
  std::string GetValue() override { return kPackageVersion; }
  // Typed text is dropped; the stored text stays.
  void SetValue(const std::string& /*Value*/) override {}
};

class TfrmAboutKelUtilities : public TForm {
  KEL_CLASS
 public:
  explicit TfrmAboutKelUtilities(TComponent* AOwner) : TForm(AOwner) {}

  TImage* Image1 = nullptr;
  TLabel* labTitle = nullptr;
  TLabel* Label4 = nullptr;
  TLabel* Label1 = nullptr;  // the maker's web address
  TLabel* Label3 = nullptr;
  TLabel* Label5 = nullptr;  // the support mail address
  TLabel* Label6 = nullptr;
  TLabel* Label7 = nullptr;  // the sales mail address
  TBevel* Bevel1 = nullptr;
  TLabel* Label8 = nullptr;
  TButton* btnOK = nullptr;

  // Appends the version to the title.
  void FormCreate(TObject* Sender);
  // Each opens its link target through the shell; a target that cannot be opened is ignored.
  void Label1Click(TObject* Sender);
  void Label5Click(TObject* Sender);
  void Label7Click(TObject* Sender);
};

// The link targets, as the package was built with them.
const char* MakerWebAddress();
const char* SupportMailAddress();
const char* SalesMailAddress();
