// TForm: a desktop window, streamed from a layout like a web page. Create forms with MakeForm<T>():
// the layout is read from the resource named after the class (published fields and handlers bound
// by name; a miss raises), then OnCreate runs. ShowModal shows the form through the modal runner
// (modal_runner.h: a Qt dialog, or a test's script) and answers the modal result.
#pragma once

#include <memory>
#include <string>

#include "desktop/control.h"

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
KEL_ENUM_NAMES(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin")

enum class TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
using enum TPosition;
KEL_ENUM_NAMES(TPosition, "poDesigned", "poDefault", "poScreenCenter", "poDesktopCenter", "poMainFormCenter",
               "poOwnerFormCenter")

class TForm : public TComponent, public TControlContainer {
  KEL_CLASS
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  std::string Caption;
  int Left = 0;
  int Top = 0;
  int ClientWidth = 0;
  int ClientHeight = 0;
  TColor Color = clNone;  // clNone: the desktop's window colour
  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
  TPosition Position = poDesigned;
  // Whether positions, sizes and fonts are scaled from PixelsPerInch to the screen's density.
  bool Scaled = true;
  int PixelsPerInch = 96;
  TFont* Font() { return &FFont; }
  const TFont& Font() const { return FFont; }
  TNotifyEvent OnCreate;  // once the layout is read (MakeForm)
  TNotifyEvent OnShow;    // each time ShowModal shows the form

  TModalResult ModalResult() const { return FModalResult; }
  // A result other than mrNone ends the modal showing.
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // Shows the form modally and answers how it was closed. An error of the runner (a handler the
  // script ran raised it) goes on to the caller; the form is left as the error found it.
  TModalResult ShowModal();
  // Closes a modal showing with mrCancel.
  void Close();
  bool Showing() const { return FShowing; }

  int ClientAreaWidth() const override { return ClientWidth; }
  int ClientAreaHeight() const override { return ClientHeight; }
  TFont EffectiveFont() const override { return FFont; }
  void GetChildren(const std::function<void(TComponent*)>& Proc, const TComponent* Root) const override;
  void Loaded() override;

 private:
  TFont FFont;
  TModalResult FModalResult = mrNone;
  bool FShowing = false;
};

// A form of that class, read from its layout resource, with OnCreate run; no owner. Raises
// EInvalidCast when the class is no creatable form, and whatever reading or OnCreate raised (the
// form is then freed).
std::unique_ptr<TForm> MakeForm(const TClassInfo& FormClass);
template <class T>
std::unique_ptr<T> MakeForm() {
  return std::unique_ptr<T>(static_cast<T*>(MakeForm(T::StaticClassInfo()).release()));
}
