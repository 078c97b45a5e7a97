// The Qt side of the desktop layer, for Qt hosts (the form designer) and the layer itself; the
// package never includes it. TQtFormView is a QDialog that shows a TForm: one widget per control,
// placed, sized, coloured and lettered as the model says. User actions go to the model as the
// scripted runner's do (Click, SetText, SetSelected, ClickItem); after each, the view reads the
// model again, and ends when the form's ModalResult is set.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QDialog>

#include "desktop/form.h"

class TQtControlView;

class TQtFormView : public QDialog {
 public:
  explicit TQtFormView(TForm& Form, QWidget* Parent = nullptr);
  ~TQtFormView() override;

  TForm& Form() const { return FForm; }
  // Reads the model into the widgets.
  void Sync();
  // Runs a user action on the model: an error it raises is shown in a message box; afterwards
  // the view ends with the form's modal result, or reads the model again.
  void UserAction(const std::function<void()>& Action);
  // The scale from the form's designed density to the screen's (1 when the form is not scaled).
  double Scale() const { return FScale; }

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void reject() override;

 private:
  void Build();
  void Guarded(const std::function<void()>& Action);
  void SetTabOrder();

  TForm& FForm;
  double FScale = 1;
  std::vector<std::unique_ptr<TQtControlView>> FViews;
  bool FSyncPending = false;
};

// A QApplication for the runner when the program has none (made once, kept for the process).
void EnsureQtApplication();
