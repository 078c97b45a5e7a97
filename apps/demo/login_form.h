// TLoginForm: the demo's sign-in page, where every session starts.
#pragma once

#include "web/controls/button.h"
#include "web/controls/edit.h"
#include "web/engine/form.h"
#include "web/controls/label.h"

class TLoginForm : public TIWAppForm {
  KEL_CLASS
 public:
  explicit TLoginForm(TComponent* AOwner) : TIWAppForm(AOwner) {}

  TIWEdit* edUserName = nullptr;
  TIWEdit* edPassword = nullptr;
  TIWButton* btLogin = nullptr;
  TIWLabel* lbMessage = nullptr;

  void btLoginClick(TObject* Sender);
};
