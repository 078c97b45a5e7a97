// Class info and behaviour of the simple controls: label, button, edit, bevel, image, radio group.
#include "desktop/bevel.h"
#include "desktop/button.h"
#include "desktop/edit.h"
#include "desktop/form.h"
#include "desktop/image.h"
#include "desktop/label.h"
#include "desktop/radio_group.h"

const TClassInfo& TLabel::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TLabel>("TLabel", &TControl::StaticClassInfo())
                                     .Prop("Caption", &TLabel::Caption)
                                     .Default(std::string())
                                     .Prop("Alignment", &TLabel::Alignment)
                                     .Default(taLeftJustify)
                                     .Prop("WordWrap", &TLabel::WordWrap)
                                     .Default(false)
                                     .Prop("Transparent", &TLabel::Transparent)
                                     .Default(true)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TLabel)

const TClassInfo& TButton::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TButton>("TButton", &TControl::StaticClassInfo())
                                     .Prop("Caption", &TButton::Caption)
                                     .Default(std::string())
                                     .Prop("Default", &TButton::Default)
                                     .Default(false)
                                     .Prop("Cancel", &TButton::Cancel)
                                     .Default(false)
                                     .Prop("ModalResult", &TButton::ModalResult)
                                     .Default(0)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TButton)

void TButton::Click() {
  if (TForm* form = ParentForm()) form->SetModalResult(ModalResult);
  TControl::Click();
}

const TClassInfo& TEdit::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TEdit>("TEdit", &TControl::StaticClassInfo())
                                     .Prop("Text", &TEdit::Text, &TEdit::SetText)
                                     .Default(std::string())
                                     .Prop("MaxLength", &TEdit::MaxLength)
                                     .Default(0)
                                     .Prop("ReadOnly", &TEdit::ReadOnly)
                                     .Default(false)
                                     .Event("OnChange", &TEdit::OnChange)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TEdit)

void TEdit::SetText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  if (OnChange && !InState(csLoading)) OnChange(this);
}

const TClassInfo& TBevel::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TBevel>("TBevel", &TControl::StaticClassInfo())
                                     .Prop("Shape", &TBevel::Shape)
                                     .Default(TBevelShape::bsBox)
                                     .Prop("Style", &TBevel::Style)
                                     .Default(TBevelStyle::bsLowered)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TBevel)

const TClassInfo& TImage::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TImage>("TImage", &TControl::StaticClassInfo())
                                     .Object("Picture", [](TImage& i) { return i.Picture(); })
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TImage)

const TClassInfo& TRadioGroup::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TRadioGroup>("TRadioGroup", &TControl::StaticClassInfo())
                                     .Prop("Caption", &TRadioGroup::Caption)
                                     .Default(std::string())
                                     .Object("Items", [](TRadioGroup& g) { return g.Items(); })
                                     .Prop("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex)
                                     .Default(-1)
                                     .Prop("Columns", &TRadioGroup::Columns)
                                     .Default(1)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TRadioGroup)

void TRadioGroup::SetItemIndex(int Value) {
  // While loading, the items may come after the index in the layout.
  if (Value < -1 || (Value >= FItems.Count() && !InState(csLoading)))
    throw EListError("List index out of bounds (" + std::to_string(Value) + ")");
  FItemIndex = Value;
}

void TRadioGroup::ClickItem(int Index) {
  SetItemIndex(Index);
  Click();
}
