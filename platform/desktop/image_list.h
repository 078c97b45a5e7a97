// TImageList: the small images of a tree (or other control), by index. The images are embedded
// resources named in ResourceNames, index 0 first; all have the list's Width and Height.
#pragma once

#include <string>
#include <vector>

#include "desktop/bitmap.h"
#include "rtl/component.h"
#include "rtl/string_list.h"

class TImageList : public TComponent {
  KEL_CLASS
 public:
  explicit TImageList(TComponent* AOwner) : TComponent(AOwner) {}
  int Width = 16;
  int Height = 16;
  TStringList* ResourceNames() { return &FResourceNames; }
  const TStringList& ResourceNames() const { return FResourceNames; }

  int Count() const { return FResourceNames.Count(); }
  // The image at Index, loaded from its resource (EListError outside 0..Count-1,
  // EInvalidGraphic when the resource is missing or no image).
  TBitmap GetBitmap(int Index) const;
  // Appends the named resource's image; answers its index.
  int AddResource(const std::string& ResourceName);
  void Loaded() override;

 private:
  TStringList FResourceNames;
};
