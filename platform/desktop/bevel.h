// TBevel: a drawn frame or line, e.g. a line along its top edge that divides a dialog's buttons
// from its content.
#pragma once

#include "desktop/control.h"

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
KEL_ENUM_NAMES(TBevelShape, "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer")

enum class TBevelStyle { bsLowered, bsRaised };
KEL_ENUM_NAMES(TBevelStyle, "bsLowered", "bsRaised")

class TBevel : public TControl {
  KEL_CLASS
 public:
  explicit TBevel(TComponent* AOwner) : TControl(AOwner) {}
  TBevelShape Shape = TBevelShape::bsBox;
  TBevelStyle Style = TBevelStyle::bsLowered;
};
