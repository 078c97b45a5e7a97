// Pages the web framework's tests drive: a click counter, disabled and hidden buttons, a button
// with a confirmation, one that raises, one that opens a second page, an async key-up that
// enables a button, and a tree whose clicks highlight the item.
#pragma once

#include "web/controls/button.h"
#include "web/controls/edit.h"
#include "web/engine/form.h"
#include "web/controls/label.h"
#include "web/controls/tree_view.h"

class TTestPage : public TIWAppForm {
  KEL_CLASS
 public:
  explicit TTestPage(TComponent* AOwner) : TIWAppForm(AOwner) {}
  TIWButton* btCount = nullptr;
  TIWButton* btNeedsName = nullptr;
  TIWEdit* edName = nullptr;
  TIWLabel* lbCount = nullptr;
  TIWTreeView* tvItems = nullptr;
  int Clicks = 0;
  int Renders = 0;
  int Selected = -1;
  static inline std::string FailMessage = "Bad <b>input</b> & more";

  void IWAppFormCreate(TObject* Sender);
  void IWAppFormRender(TObject* Sender);
  void btCountClick(TObject* Sender);
  void btFailClick(TObject* Sender);
  void btNextClick(TObject* Sender);
  void btRenewClick(TObject* Sender);
  void edNameAsyncKeyUp(TObject* Sender, TStringList* Params);
  void tvItemsTreeItemClick(TObject* Sender, TIWTreeViewItem* Item);
};

class TNextPage : public TIWAppForm {
  KEL_CLASS
 public:
  explicit TNextPage(TComponent* AOwner) : TIWAppForm(AOwner) {}
  void btBackClick(TObject* Sender);
};
