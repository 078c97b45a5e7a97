#include "shown_dialog.h"

#include <filesystem>

#include <QApplication>
#include <QTimer>

void WhileShown(const std::function<void(TQtFormView&)>& Act) {
  QTimer::singleShot(0, [Act] {
    TQtFormView* view = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = dynamic_cast<TQtFormView*>(w); v != nullptr && v->isVisible()) view = v;
    if (view == nullptr) {
      ADD_FAILURE() << "no dialog shown";
      return;
    }
    Act(*view);
    if (view->isVisible()) {
      ADD_FAILURE() << "the dialog was left open";
      view->done(mrAbort);
    }
  });
}

QImage GrabKept(QWidget& Widget, const std::string& Directory, const std::string& Name) {
  const QImage shown = Widget.grab().toImage();
  std::filesystem::create_directories(Directory);
  EXPECT_TRUE(shown.save(QString::fromStdString(Directory + "/" + Name + ".png"))) << Name;
  return shown;
}
