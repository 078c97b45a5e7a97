#include "designtime/designer.h"

void TDesigner::Modified() {
  FModified = true;
  if (OnModified) OnModified();
}
