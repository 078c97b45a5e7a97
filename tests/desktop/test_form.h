// TDesktopTestForm: a form with one control of every kind (layouts/TDesktopTestForm.dfm), whose
// handlers record what ran.
#pragma once

#include <string>
#include <vector>

#include "desktop/bevel.h"
#include "desktop/button.h"
#include "desktop/edit.h"
#include "desktop/form.h"
#include "desktop/image.h"
#include "desktop/image_list.h"
#include "desktop/label.h"
#include "desktop/radio_group.h"
#include "desktop/tree_view.h"

class TDesktopTestForm : public TForm {
  KEL_CLASS
 public:
  explicit TDesktopTestForm(TComponent* AOwner) : TForm(AOwner) {}

  TImage* imBanner = nullptr;
  TLabel* lbTitle = nullptr;
  TLabel* lbLink = nullptr;
  TEdit* edName = nullptr;
  TRadioGroup* rgKind = nullptr;
  TTreeView* tvTree = nullptr;
  TBevel* Bevel1 = nullptr;
  TButton* btOK = nullptr;
  TButton* btRaise = nullptr;
  TImageList* ilTree = nullptr;

  std::vector<std::string> Ran;  // handler name, and what it saw

  void FormCreate(TObject*) { lbTitle->Caption += "1.0"; }
  void lbLinkClick(TObject*) { Ran.push_back("lbLinkClick"); }
  void edNameChange(TObject*) { Ran.push_back("edNameChange " + edName->Text()); }
  void rgKindClick(TObject*) { Ran.push_back("rgKindClick " + std::to_string(rgKind->ItemIndex())); }
  void tvTreeChange(TObject*, TTreeNode* Node) { Ran.push_back("tvTreeChange " + (Node ? Node->Text() : "-")); }
  void btRaiseClick(TObject*) { throw Exception("The handler failed"); }
};
