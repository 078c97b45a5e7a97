#include "desktop/qt/form_view.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "desktop/button.h"
#include "desktop/modal_runner.h"
#include "desktop/qt/control_view.h"
#include "rtl/layout_fonts.h"
#include "rtl/resources.h"

void EnsureQtApplication() {
  if (QApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "kelsec";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
}

namespace {
// The fonts the layouts name, known to Qt before the first form is built, so that a dialog looks
// as designed on a machine without them. Qt reads the bytes where they are (they stay embedded).
void EnsureLayoutFonts() {
  static const bool added = [] {
    for (const TLayoutFont& font : LayoutFonts())
      if (std::optional<std::string_view> bytes = FindResource(font.Resource))
        QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(bytes->data(), static_cast<qsizetype>(bytes->size())));
    return true;
  }();
  (void)added;
}
}  // namespace

TQtFormView::TQtFormView(TForm& Form, QWidget* Parent) : QDialog(Parent), FForm(Form) {
  EnsureLayoutFonts();
  setObjectName(QString::fromStdString(Form.Name()));
  if (Form.Scaled && Form.PixelsPerInch > 0) FScale = logicalDpiX() / static_cast<double>(Form.PixelsPerInch);
  const bool fixed = Form.BorderStyle != TFormBorderStyle::bsSizeable && Form.BorderStyle != TFormBorderStyle::bsSizeToolWin;
  Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (Form.BorderStyle == TFormBorderStyle::bsNone) flags = Qt::Dialog | Qt::FramelessWindowHint;
  setWindowFlags(flags);
  setSizeGripEnabled(false);
  const QSize client(static_cast<int>(Form.ClientWidth * FScale), static_cast<int>(Form.ClientHeight * FScale));
  if (fixed) setFixedSize(client);
  else resize(client);
  Build();
  SetTabOrder();
  Sync();
  if (Form.Position == poDesigned) {
    move(Form.Left, Form.Top);
  } else if (Form.Position != poDefault) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect area = screen->availableGeometry();
      move(area.center() - QPoint(client.width() / 2, client.height() / 2));
    }
  }
}

TQtFormView::~TQtFormView() = default;

void TQtFormView::Build() {
  for (TControl* c : FForm.ControlList()) FViews.push_back(MakeControlView(*c, *this, this));
}

void TQtFormView::SetTabOrder() {
  std::vector<TQtControlView*> windowed;
  for (auto& v : FViews)
    if (v->Windowed()) windowed.push_back(v.get());
  std::stable_sort(windowed.begin(), windowed.end(), [](auto* a, auto* b) {
    auto order = [](const TQtControlView* v) { return v->Control().TabOrder < 0 ? 1 << 30 : v->Control().TabOrder; };
    return order(a) < order(b);
  });
  for (std::size_t i = 1; i < windowed.size(); ++i) QWidget::setTabOrder(windowed[i - 1]->Widget(), windowed[i]->Widget());
  if (!windowed.empty()) windowed.front()->Widget()->setFocus();
}

void TQtFormView::Sync() {
  FSyncPending = false;
  setWindowTitle(QString::fromStdString(FForm.Caption));
  QPalette palette = this->palette();
  if (FForm.Color != clNone) palette.setColor(QPalette::Window, ToQColor(FForm.Color));
  setPalette(palette);
  setAutoFillBackground(true);
  setFont(ToQFont(std::as_const(FForm).Font(), FForm.PixelsPerInch, FScale));
  for (auto& v : FViews) v->Sync();
}

// No exception may cross Qt's event loop: what model code raises is shown, as the host does.
void TQtFormView::Guarded(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const std::exception& e) {
    QMessageBox::critical(this, windowTitle(), QString::fromStdString(e.what()));
  }
}

void TQtFormView::UserAction(const std::function<void()>& Action) {
  Guarded(Action);
  if (FForm.ModalResult() != mrNone) {
    done(FForm.ModalResult());
    return;
  }
  // Read again once the widget that reported the action has returned from its signal: a tree
  // may rebuild the very items that are signalling.
  if (FSyncPending) return;
  FSyncPending = true;
  QTimer::singleShot(0, this, [this] { Guarded([this] { Sync(); }); });
}

void TQtFormView::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape) {
    for (auto& v : FViews)
      if (auto* button = dynamic_cast<TButton*>(&v->Control()); button != nullptr && button->Cancel && button->Visible &&
                                                                 button->Enabled) {
        UserAction([button] { button->Click(); });
        return;
      }
    return;  // as the host: Escape does nothing on a form without a Cancel button
  }
  QDialog::keyPressEvent(Event);
}

// The window's close box.
void TQtFormView::reject() {
  FForm.SetModalResult(mrCancel);
  done(mrCancel);
}

TModalResult RunQtModal(TForm& Form) {
  EnsureQtApplication();
  TQtFormView view(Form, QApplication::activeWindow());
  view.setModal(true);
  const int result = view.exec();
  // The model keeps what the user did; the answer is the form's modal result (mrCancel when the
  // dialog was closed by other means, such as the application quitting).
  return Form.ModalResult() != mrNone ? Form.ModalResult() : (result == 0 ? mrCancel : result);
}
