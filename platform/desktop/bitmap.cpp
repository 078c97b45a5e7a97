#include "desktop/bitmap.h"

#include <QByteArray>
#include <QImage>

#include "rtl/resources.h"
#include "rtl/typinfo.h"

const TClassInfo& TBitmap::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TBitmap>("TBitmap", &TPersistent::StaticClassInfo()).Build();
  return info;
}

void TBitmap::LoadFromBytes(const std::string& Bytes) {
  QImage image;
  if (!image.loadFromData(QByteArray::fromRawData(Bytes.data(), static_cast<qsizetype>(Bytes.size()))))
    throw EInvalidGraphic("Bitmap image is not valid");
  FBytes = Bytes;
  FWidth = image.width();
  FHeight = image.height();
}

void TBitmap::LoadFromResource(const std::string& ResourceName) {
  auto bytes = FindResource(ResourceName);
  if (!bytes) throw EInvalidGraphic("Resource " + ResourceName + " not found");
  LoadFromBytes(std::string(*bytes));
}

void TBitmap::Clear() {
  FBytes.clear();
  FWidth = FHeight = 0;
}

const TClassInfo& TPicture::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TPicture>("TPicture", &TPersistent::StaticClassInfo())
                                     .Prop("ResourceName", &TPicture::ResourceName, &TPicture::SetResourceName)
                                     .Default(std::string())
                                     .Build();
  return info;
}

void TPicture::SetResourceName(const std::string& Value) {
  if (Value.empty()) FBitmap.Clear();
  else FBitmap.LoadFromResource(Value);
  FResourceName = Value;
}
