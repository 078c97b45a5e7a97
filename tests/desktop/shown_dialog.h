// Helpers for tests that show a real Qt dialog through the default modal runner on Qt's offscreen
// platform: act on it while it is shown, find its widgets by control name, and keep what it (or
// any window) drew.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QImage>

#include "desktop/qt/form_view.h"

// Runs Act once the dialog is shown; a dialog that Act left open is ended (mrAbort) as a failure,
// so the test goes on.
void WhileShown(const std::function<void(TQtFormView&)>& Act);

// The dialog's widget of that control name; a failure when there is none.
template <class T>
T* Widget(const TQtFormView& View, const std::string& Name) {
  T* w = View.findChild<T*>(QString::fromStdString(Name));
  EXPECT_NE(w, nullptr) << Name;
  return w;
}

// The widget (a dialog, a window) as drawn now, kept as Directory/Name.png for a person to look
// at. It runs no pending events: a caller that wants them drawn runs them first, before it moves
// the focus.
QImage GrabKept(QWidget& Widget, const std::string& Directory, const std::string& Name);
