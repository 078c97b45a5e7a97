// TIWImageFile: an image shown from a URL, typically an internal file under /files/.
#pragma once

#include "web/engine/control.h"

class TIWImageFile : public TIWControl {
  KEL_CLASS
 public:
  explicit TIWImageFile(TComponent* AOwner) : TIWControl(AOwner) {}
  std::string URL;
  bool Cacheable = false;

 protected:
  const char* Tag() const override { return "img"; }
  void RenderAttributes(THtmlWriter& W) const override { W.Attr("src", URL).Attr("alt", ""); }
  void RenderContent(THtmlWriter&) const override {}
};
