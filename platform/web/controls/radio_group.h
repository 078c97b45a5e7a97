// TIWRadioGroup: a vertical list of choices (item texts are HTML). A click on a choice sends the
// choice's index; the server accepts it only while the group is enabled and editable.
#pragma once

#include "web/engine/control.h"
#include "rtl/string_list.h"

class TIWRadioGroup : public TIWControl {
  KEL_CLASS
 public:
  explicit TIWRadioGroup(TComponent* AOwner) : TIWControl(AOwner) {}
  TStringList* Items() { return &FItems; }
  const TStringList& Items() const { return FItems; }
  int ItemIndex() const { return FItemIndex; }
  // Any value is kept; one that names no item shows no choice.
  void SetItemIndex(int Value) { FItemIndex = Value; }
  bool Editable = true;  // whether the group accepts input
  TNotifyEvent OnClick;

  bool DispatchEvent(const std::string& Event, const std::string& Arg) override;

 protected:
  void RenderAttributes(THtmlWriter& W) const override;
  void RenderContent(THtmlWriter& W) const override;

 private:
  TStringList FItems;
  int FItemIndex = -1;
};
