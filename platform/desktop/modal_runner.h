// The modal runner: what TForm::ShowModal asks to show a form and wait until it is closed. The
// default shows a modal Qt dialog built from the form (a QApplication is made when the program
// has none). Tests install a scripted runner that acts on the form as a user would (SetSelected on
// a tree, SetText on an edit, Click on a button, ClickItem on a radio group) and answers a modal
// result; nothing is drawn and nothing blocks.
#pragma once

#include <functional>
#include <string>

#include "desktop/form.h"

using TModalRunner = std::function<TModalResult(TForm& Form)>;

// Installs Runner for the ShowModal calls that follow and answers the runner it replaced; an empty
// Runner puts back the default.
TModalRunner SetModalRunner(TModalRunner Runner);
// Asks the installed runner to show Form (ShowModal's own step).
TModalResult RunModal(TForm& Form);
// The default runner: the form as a modal Qt dialog. The dialog ends when the form's ModalResult
// becomes other than mrNone (a button, Close) or the window is closed (mrCancel). An error raised
// by a handler while the dialog is shown is reported in a message box and the dialog stays open,
// as the host does.
TModalResult RunQtModal(TForm& Form);

// A script's click on the form's button of that name, as the user's: its modal result and OnClick.
// Raises EComponentError when the form has no component of that name, EInvalidCast when it is no
// button.
void ClickButton(TForm& Form, const std::string& Name);

// Installs a runner for the life of the object and then puts back the one before.
class TScopedModalRunner {
 public:
  explicit TScopedModalRunner(TModalRunner Runner) : FPrevious(SetModalRunner(std::move(Runner))) {}
  ~TScopedModalRunner() { SetModalRunner(std::move(FPrevious)); }
  TScopedModalRunner(const TScopedModalRunner&) = delete;
  TScopedModalRunner& operator=(const TScopedModalRunner&) = delete;

 private:
  TModalRunner FPrevious;
};
