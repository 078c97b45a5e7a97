// TIWEdit: a one-line text input. A masked edit (PasswordPrompt) never sends its text back to the
// browser. An asynchronous key-up handler runs without reloading the page.
#pragma once

#include <functional>

#include "web/engine/control.h"
#include "rtl/string_list.h"

using TIWAsyncEvent = std::function<void(TObject* Sender, TStringList* EventParams)>;

class TIWEdit : public TIWControl {
  KEL_CLASS
 public:
  explicit TIWEdit(TComponent* AOwner) : TIWControl(AOwner) {}
  std::string Text;
  bool PasswordPrompt = false;
  int MaxLength = 0;  // 0: no limit
  bool Required = false;
  bool ReadOnly = false;  // shows the text and takes no input; the server applies no value
  std::string Placeholder;  // shown while the input is empty; the input's accessible name
  TIWAsyncEvent OnAsyncKeyUp;

  bool IsInput() const override { return true; }
  void ApplyValue(const std::string& Value) override;
  // MaxLength counts as the browser does, in UTF-16 code units.
  bool AcceptsValue(const std::string& Value) const override;
  bool KeepsTypedValue() const override { return !PasswordPrompt; }
  bool DispatchEvent(const std::string& Event, const std::string& Arg) override;

 protected:
  const char* Tag() const override { return "input"; }
  void RenderAttributes(THtmlWriter& W) const override;
  void RenderContent(THtmlWriter&) const override {}
  // The text shown in the browser (a data-aware edit shows its field).
  virtual std::string DisplayText() const { return Text; }
};
