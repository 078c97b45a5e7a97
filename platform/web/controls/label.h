// TIWLabel: a text; escaped, optionally wrapping within its width.
#pragma once

#include "web/engine/control.h"

class TIWLabel : public TIWControl {
  KEL_CLASS
 public:
  explicit TIWLabel(TComponent* AOwner) : TIWControl(AOwner) {}
  std::string Caption;
  bool WordWrap = false;

 protected:
  const char* Tag() const override { return "span"; }
  void RenderContent(THtmlWriter& W) const override { W.Text(Caption); }
  std::string ExtraStyle() const override { return WordWrap ? "white-space:normal;" : "white-space:nowrap;"; }
};
