// TLabel: a line of text in the label's font, colour and alignment; clickable (links are labels
// with a blue, underlined font and an OnClick handler).
#pragma once

#include "desktop/control.h"

class TLabel : public TControl {
  KEL_CLASS
 public:
  explicit TLabel(TComponent* AOwner) : TControl(AOwner) {}
  std::string Caption;
  TAlignment Alignment = taLeftJustify;
  bool WordWrap = false;
  bool Transparent = true;  // false: the label fills its box with Color
};
