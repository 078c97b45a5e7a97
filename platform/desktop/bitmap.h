// TBitmap: an image held as the bytes of its file (BMP, PNG or GIF), checked and measured when it
// is loaded. TPicture: what an image control shows, a bitmap taken from an embedded resource.
#pragma once

#include <string>

#include "rtl/persistent.h"

class TBitmap : public TPersistent {
  KEL_CLASS
 public:
  // Takes the bytes of an image file; raises EInvalidGraphic when they hold no image it reads.
  void LoadFromBytes(const std::string& Bytes);
  // The bytes of the named embedded resource; raises EInvalidGraphic when there is none.
  void LoadFromResource(const std::string& ResourceName);
  void Clear();
  bool Empty() const { return FBytes.empty(); }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  const std::string& Bytes() const { return FBytes; }

 private:
  std::string FBytes;
  int FWidth = 0;
  int FHeight = 0;
};

class EInvalidGraphic : public Exception {
  using Exception::Exception;
};

class TPicture : public TPersistent {
  KEL_CLASS
 public:
  // The embedded resource the bitmap comes from; setting it loads the bitmap (the empty name
  // clears it).
  const std::string& ResourceName() const { return FResourceName; }
  void SetResourceName(const std::string& Value);
  TBitmap& Bitmap() { return FBitmap; }
  const TBitmap& Bitmap() const { return FBitmap; }
  int Width() const { return FBitmap.Width(); }
  int Height() const { return FBitmap.Height(); }

 private:
  std::string FResourceName;
  TBitmap FBitmap;
};
