#include "desktop/image_list.h"

#include "rtl/typinfo.h"

const TClassInfo& TImageList::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TImageList>("TImageList", &TComponent::StaticClassInfo())
                                     .Prop("Width", &TImageList::Width)
                                     .Default(16)
                                     .Prop("Height", &TImageList::Height)
                                     .Default(16)
                                     .Object("ResourceNames", [](TImageList& l) { return l.ResourceNames(); })
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TImageList)

TBitmap TImageList::GetBitmap(int Index) const {
  TBitmap bitmap;
  bitmap.LoadFromResource(FResourceNames.Strings(Index));
  return bitmap;
}

int TImageList::AddResource(const std::string& ResourceName) {
  TBitmap().LoadFromResource(ResourceName);  // refused before it is listed
  return FResourceNames.Add(ResourceName);
}

// A layout naming a missing or broken image fails to load, rather than showing a gap later.
void TImageList::Loaded() {
  TComponent::Loaded();
  for (int i = 0; i < Count(); ++i) GetBitmap(i);
}
