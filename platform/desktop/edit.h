// TEdit: a one-line text box. Every change of Text, typed or set by code, runs OnChange.
#pragma once

#include "desktop/control.h"

class TEdit : public TControl {
  KEL_CLASS
 public:
  explicit TEdit(TComponent* AOwner) : TControl(AOwner) {}
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  int MaxLength = 0;  // 0: no limit
  bool ReadOnly = false;
  TNotifyEvent OnChange;

 private:
  std::string FText;
};
