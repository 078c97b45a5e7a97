#include "web/controls/edit.h"

#include "rtl/typinfo.h"
#include "web/controls/caption.h"

const TClassInfo& TIWEdit::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIWEdit>("TIWEdit", &TIWControl::StaticClassInfo())
                                     .Prop("Text", &TIWEdit::Text)
                                     .Default(std::string())
                                     .Prop("PasswordPrompt", &TIWEdit::PasswordPrompt)
                                     .Default(false)
                                     .Prop("MaxLength", &TIWEdit::MaxLength)
                                     .Default(0)
                                     .Prop("Required", &TIWEdit::Required)
                                     .Default(false)
                                     .Prop("ReadOnly", &TIWEdit::ReadOnly)
                                     .Default(false)
                                     .Event("OnAsyncKeyUp", &TIWEdit::OnAsyncKeyUp)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWEdit)

namespace {
// The length of UTF-8 text in UTF-16 code units: one per character, two for one outside the
// Basic Multilingual Plane (a four-byte sequence). Continuation bytes count nothing.
std::size_t Utf16Length(const std::string& Text) {
  std::size_t Length = 0;
  for (const char C : Text) {
    const auto Byte = static_cast<unsigned char>(C);
    if ((Byte & 0xC0) != 0x80) Length += Byte >= 0xF0 ? 2 : 1;
  }
  return Length;
}
}  // namespace

bool TIWEdit::AcceptsValue(const std::string& Value) const {
  return MaxLength <= 0 || Utf16Length(Value) <= static_cast<std::size_t>(MaxLength);
}

void TIWEdit::ApplyValue(const std::string& Value) { Text = Value; }

bool TIWEdit::DispatchEvent(const std::string& Event, const std::string&) {
  if (Event != "keyup" || !OnAsyncKeyUp) return false;
  TStringList params;
  params.Add("value=" + Text);
  OnAsyncKeyUp(this, &params);
  return true;
}

void TIWEdit::RenderAttributes(THtmlWriter& W) const {
  W.Attr("type", PasswordPrompt ? "password" : "text").Attr("data-kel-input", "text");
  W.Attr("value", PasswordPrompt ? std::string() : DisplayText());
  if (PasswordPrompt) W.Attr("autocomplete", "off");
  if (MaxLength > 0) W.Attr("maxlength", MaxLength);
  if (Required) W.Raw(" required");
  if (ReadOnly) W.Raw(" readonly");
  if (OnAsyncKeyUp) W.Attr("data-kel-keyup", "");
  if (!IsEnabled()) W.Raw(" disabled");
  // The placeholder names the input where it has one; else the caption next to it, else its hint
  // (the title).
  if (!Placeholder.empty()) W.Attr("placeholder", Placeholder).Attr("aria-label", Placeholder);
  else RenderCaptionReference(W, *this);
  RenderMessageReference(W, *this);
}
