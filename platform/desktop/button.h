// TButton: a push button. A click sets the form's modal result to the button's ModalResult (which
// ends a modal showing when it is not mrNone) and then runs OnClick, which may set it back.
// Enter clicks the form's Default button, Escape its Cancel button.
#pragma once

#include "desktop/control.h"

class TButton : public TControl {
  KEL_CLASS
 public:
  explicit TButton(TComponent* AOwner) : TControl(AOwner) {}
  std::string Caption;
  bool Default = false;
  bool Cancel = false;
  int ModalResult = 0;  // mrNone

  void Click() override;
};
