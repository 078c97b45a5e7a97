// TIWLabel: a text; escaped, optionally wrapping within its width. A message label (LiveRegion) is
// announced by screen readers whenever its text changes; while it shows a text, the input it is
// a message for (MessageFor) is marked invalid and described by it.
#pragma once

#include "web/engine/control.h"

class TIWLabel : public TIWControl {
  KEL_CLASS
 public:
  explicit TIWLabel(TComponent* AOwner) : TIWControl(AOwner) {}
  const std::string& Caption() const { return FCaption; }
  // It may name the control beside it; a message label's caption shows on the input it is for,
  // wherever that stands on the page.
  void SetCaption(const std::string& Value) {
    if (FMessageFor.empty()) SetNamingText(FCaption, Value);
    else SetLayout(FCaption, Value);
  }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value) { SetOwn(FWordWrap, Value); }
  bool LiveRegion() const { return FLiveRegion; }
  void SetLiveRegion(bool Value) { SetOwn(FLiveRegion, Value); }
  // Layout: the input it names renders again (it tracks no changes of its own).
  const std::string& MessageFor() const { return FMessageFor; }
  void SetMessageFor(const std::string& Value) { SetLayout(FMessageFor, Value); }
  bool TracksChanges() const override { return true; }

 protected:
  const char* Tag() const override { return "span"; }
  void RenderAttributes(THtmlWriter& W) const override;
  void RenderContent(THtmlWriter& W) const override { W.Text(FCaption); }
  std::string ExtraStyle() const override { return FWordWrap ? "white-space:normal;" : "white-space:nowrap;"; }

 private:
  std::string FCaption;
  bool FWordWrap = false;
  bool FLiveRegion = false;
  std::string FMessageFor;
};
