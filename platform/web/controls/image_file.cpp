#include "web/controls/image_file.h"

#include "rtl/typinfo.h"

const TClassInfo& TIWImageFile::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIWImageFile>("TIWImageFile", &TIWControl::StaticClassInfo())
                                     .Prop("URL", &TIWImageFile::URL)
                                     .Default(std::string())
                                     .Prop("Cacheable", &TIWImageFile::Cacheable)
                                     .Default(false)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWImageFile)
