// TIWButton: a push button. A client-side script (for instance a confirmation) runs in the browser
// before the click is sent; when it answers false, nothing is sent.
#pragma once

#include "web/engine/control.h"

class TIWButton : public TIWControl {
  KEL_CLASS
 public:
  explicit TIWButton(TComponent* AOwner) : TIWControl(AOwner) {}
  std::string Caption;
  std::string ClickScript;  // JavaScript function body, e.g. return confirm("Sure?");
  bool Default = false;     // Enter in one of the page's text inputs clicks it
  TNotifyEvent OnClick;

  bool DispatchEvent(const std::string& Event, const std::string& Arg) override;

 protected:
  const char* Tag() const override { return "button"; }
  void RenderAttributes(THtmlWriter& W) const override;
  void RenderContent(THtmlWriter& W) const override { W.Text(Caption); }
};
