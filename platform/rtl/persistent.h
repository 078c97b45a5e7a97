// TPersistent: objects that can copy themselves from one another and name an owner for the
// designer (a collection names its component, a font its control).
#pragma once

#include "rtl/object.h"

class TPersistent : public TObject {
  KEL_CLASS
 public:
  // Copies Source into this object. The default asks Source to AssignTo this object, which
  // fails with EConvertError when neither class knows the other.
  virtual void Assign(const TPersistent& Source);
  virtual TPersistent* GetOwner() const { return nullptr; }

 protected:
  virtual void AssignTo(TPersistent& Dest) const;
};
