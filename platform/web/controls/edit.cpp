#include "web/controls/edit.h"

#include "rtl/typinfo.h"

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

void TIWEdit::ApplyValue(const std::string& Value) {
  Text = MaxLength > 0 && static_cast<int>(Value.size()) > MaxLength ? Value.substr(0, static_cast<std::size_t>(MaxLength)) : Value;
}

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
  if (!Enabled()) W.Raw(" disabled");
}
