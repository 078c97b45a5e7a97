// One control's widget inside a TQtFormView, and the factory that makes the right one per class.
#pragma once

#include <memory>

#include <QFont>
#include <QWidget>

#include "desktop/control.h"

class TQtFormView;

class TQtControlView {
 public:
  TQtControlView(TControl& Control, TQtFormView& Form) : FControl(Control), FForm(Form) {}
  virtual ~TQtControlView() = default;
  TControl& Control() const { return FControl; }
  QWidget* Widget() const { return FWidget; }
  // Reads the model into the widget: geometry, visibility, font, colour and the kind's own state.
  virtual void Sync();
  // Whether the control takes focus by tab.
  virtual bool Windowed() const { return false; }

 protected:
  void SetWidget(QWidget* Widget);
  TQtFormView& Form() const { return FForm; }
  int Scaled(int Pixels) const;

 private:
  TControl& FControl;
  TQtFormView& FForm;
  QWidget* FWidget = nullptr;
};

std::unique_ptr<TQtControlView> MakeControlView(TControl& Control, TQtFormView& Form, QWidget* Parent);
// The font in pixel sizes: a height as designed, a point size at the form's PixelsPerInch, both
// times Scale (the form's scale to the screen).
QFont ToQFont(const TFont& Font, int PixelsPerInch, double Scale);
QColor ToQColor(TColor Color);
