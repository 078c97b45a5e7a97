// TIWLabel: a text; escaped, optionally wrapping within its width.
#pragma once

#include "web/engine/control.h"

class TIWLabel : public TIWControl {
  KEL_CLASS
 public:
  explicit TIWLabel(TComponent* AOwner) : TIWControl(AOwner) {}
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { SetLayout(FCaption, Value); }  // it may name the control beside it
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value) { SetOwn(FWordWrap, Value); }
  bool TracksChanges() const override { return true; }

 protected:
  const char* Tag() const override { return "span"; }
  void RenderContent(THtmlWriter& W) const override { W.Text(FCaption); }
  std::string ExtraStyle() const override { return FWordWrap ? "white-space:normal;" : "white-space:nowrap;"; }

 private:
  std::string FCaption;
  bool FWordWrap = false;
};
