// TRadioGroup: a framed group of radio buttons, one per item, at most one chosen. Setting
// ItemIndex from code only changes the choice; a choice of the user (ClickItem) also runs OnClick.
#pragma once

#include "desktop/control.h"
#include "rtl/string_list.h"

class TRadioGroup : public TControl {
  KEL_CLASS
 public:
  explicit TRadioGroup(TComponent* AOwner) : TControl(AOwner) {}
  std::string Caption;
  TStringList* Items() { return &FItems; }
  const TStringList& Items() const { return FItems; }
  int ItemIndex() const { return FItemIndex; }
  // -1 chooses nothing; an index outside the items raises EListError.
  void SetItemIndex(int Value);
  int Columns = 1;
  // What the user's click on an item does: chooses it and runs OnClick.
  void ClickItem(int Index);

 private:
  TStringList FItems;
  int FItemIndex = -1;
};
