// TDataModule: a root for non-visual components (a connection, its tables, a security manager)
// that pages and code share, stored as a layout like a page and designed like one.
#pragma once

#include "rtl/component.h"

class TDataModule : public TComponent {
  KEL_CLASS
 public:
  explicit TDataModule(TComponent* AOwner) : TComponent(AOwner) {}
};
