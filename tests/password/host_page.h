// TPasswordHostPage: an empty page standing for the application's page that opens the dialog;
// the page the session shows again once the change-password page is released.
#pragma once

#include "web/engine/form.h"

class TPasswordHostPage : public TIWAppForm {
  KEL_CLASS
 public:
  explicit TPasswordHostPage(TComponent* AOwner) : TIWAppForm(AOwner) {}
};
