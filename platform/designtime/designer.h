// TDesigner: the form designer of one root (the form or data module being designed). Editors reach
// it through GetDesigner and tell it that the design changed; the host hears of it through
// OnModified (to mark the form unsaved, refresh its inspector).
#pragma once

#include <functional>

#include "rtl/component.h"

class TDesigner {
 public:
  explicit TDesigner(TComponent* Root) : FRoot(Root) {}

  // The component being designed; null once it is gone.
  TComponent* Root() const { return FRoot; }
  // Notes that the design changed since it was last saved.
  void Modified();
  bool IsModified() const { return FModified; }
  // The host clears the mark when it has saved the design.
  void ClearModified() { FModified = false; }

  std::function<void()> OnModified;

 private:
  TComponentRef<TComponent> FRoot;
  bool FModified = false;
};
