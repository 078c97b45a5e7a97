#include "web/controls/label.h"

#include "rtl/typinfo.h"

const TClassInfo& TIWLabel::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIWLabel>("TIWLabel", &TIWControl::StaticClassInfo())
                                     .Prop("Caption", &TIWLabel::Caption, &TIWLabel::SetCaption)
                                     .Default(std::string())
                                     .Prop("WordWrap", &TIWLabel::WordWrap, &TIWLabel::SetWordWrap)
                                     .Default(false)
                                     .Prop("LiveRegion", &TIWLabel::LiveRegion, &TIWLabel::SetLiveRegion)
                                     .Default(false)
                                     .Prop("MessageFor", &TIWLabel::MessageFor, &TIWLabel::SetMessageFor)
                                     .Default(std::string())
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWLabel)

void TIWLabel::RenderAttributes(THtmlWriter& W) const {
  if (FLiveRegion) W.Attr("role", "status");
}
