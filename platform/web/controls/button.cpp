#include "web/controls/button.h"

#include "rtl/typinfo.h"

const TClassInfo& TIWButton::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIWButton>("TIWButton", &TIWControl::StaticClassInfo())
                                     .Prop("Caption", &TIWButton::Caption, &TIWButton::SetCaption)
                                     .Default(std::string())
                                     .Prop("ClickScript", &TIWButton::ClickScript, &TIWButton::SetClickScript)
                                     .Default(std::string())
                                     .Prop("Default", &TIWButton::Default, &TIWButton::SetDefault)
                                     .Default(false)
                                     .Event("OnClick", &TIWButton::OnClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWButton)

bool TIWButton::DispatchEvent(const std::string& Event, const std::string& Arg) {
  if (Event != "click" || !Arg.empty()) return false;
  if (OnClick) OnClick(this);
  return true;
}

void TIWButton::RenderAttributes(THtmlWriter& W) const {
  W.Attr("type", "button").Attr("data-kel-click", "");
  if (!FClickScript.empty()) W.Attr("data-kel-script", FClickScript);
  if (FDefault) W.Attr("data-kel-default", "");
  if (!IsEnabled()) W.Raw(" disabled");
}
