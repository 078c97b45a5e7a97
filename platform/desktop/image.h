// TImage: shows its picture's bitmap unscaled from the control's top-left corner, cut off at the
// control's size.
#pragma once

#include "desktop/bitmap.h"
#include "desktop/control.h"

class TImage : public TControl {
  KEL_CLASS
 public:
  explicit TImage(TComponent* AOwner) : TControl(AOwner) {}
  TPicture* Picture() { return &FPicture; }
  const TPicture& Picture() const { return FPicture; }

 private:
  TPicture FPicture;
};
