// TIWButton: a push button. A client-side script (for instance a confirmation) runs in the browser
// before the click is sent; when it answers false, nothing is sent.
#pragma once

#include "web/engine/control.h"

class TIWButton : public TIWControl {
  KEL_CLASS
 public:
  explicit TIWButton(TComponent* AOwner) : TIWControl(AOwner) {}
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { SetNamingText(FCaption, Value); }  // it may name the control before it
  // JavaScript function body, e.g. return confirm("Sure?");
  const std::string& ClickScript() const { return FClickScript; }
  void SetClickScript(const std::string& Value) { SetOwn(FClickScript, Value); }
  // Enter in one of the page's text inputs clicks it.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value) { SetOwn(FDefault, Value); }
  TNotifyEvent OnClick;
  bool TracksChanges() const override { return true; }

  bool DispatchEvent(const std::string& Event, const std::string& Arg) override;

 protected:
  const char* Tag() const override { return "button"; }
  void RenderAttributes(THtmlWriter& W) const override;
  void RenderContent(THtmlWriter& W) const override { W.Text(FCaption); }

 private:
  std::string FCaption;
  std::string FClickScript;
  bool FDefault = false;
};
