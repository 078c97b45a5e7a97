// TLoginForm: the demo's sign-in page, where every session starts.
#pragma once

#include "button.h"
#include "edit.h"
#include "form.h"
#include "label.h"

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
