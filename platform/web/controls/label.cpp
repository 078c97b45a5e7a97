#include "web/controls/label.h"

#include "rtl/typinfo.h"

const TClassInfo& TIWLabel::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIWLabel>("TIWLabel", &TIWControl::StaticClassInfo())
                                     .Prop("Caption", &TIWLabel::Caption, &TIWLabel::SetCaption)
                                     .Default(std::string())
                                     .Prop("WordWrap", &TIWLabel::WordWrap, &TIWLabel::SetWordWrap)
                                     .Default(false)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWLabel)
