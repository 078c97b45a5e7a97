#include "design_surface.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

#include "design_form.h"
#include "design_host.h"
#include "designtime/registry.h"
#include "palette_bar.h"
#include "web/engine/control.h"
#include "web/engine/form.h"

namespace {
constexpr int kIconSize = 28;

std::string TextOf(const TComponent& Component) {
  for (const char* name : {"Caption", "Text"}) {
    const TPropInfo* p = GetPropInfo(Component, name);
    if (p != nullptr && p->Kind == TTypeKind::tkString) {
      std::string text = std::get<std::string>(p->GetValue(Component));
      if (!text.empty()) return text;
    }
  }
  return {};
}

// The controls of a container in placement order, each followed by those inside it.
void Controls(const TIWContainer& Container, std::vector<TIWControl*>& Out) {
  for (TIWControl* c : Container.ControlList()) {
    Out.push_back(c);
    if (auto* inner = dynamic_cast<TIWContainer*>(c)) Controls(*inner, Out);
  }
}

bool IsShownAsIcon(const TComponent& Component) { return dynamic_cast<const TIWControl*>(&Component) == nullptr; }
}  // namespace

TDesignSurface::TDesignSurface(TDesignHost& Host, TDesignForm& Form, TPaletteBar& Palette, QWidget* Parent)
    : QWidget(Parent), FHost(Host), FForm(Form), FPalette(Palette) {
  setObjectName(QString::fromStdString("surface_" + Form.Root().Name()));
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
  resize(sizeHint());
}

QSize TDesignSurface::sizeHint() const {
  int width = 400, height = 300;
  if (auto* page = dynamic_cast<TIWAppForm*>(&FForm.Root())) {
    width = std::max(width, page->Width);
    height = std::max(height, page->Height);
  }
  for (int i = 0; i < FForm.Root().ComponentCount(); ++i) {
    QRect box = Bounds(*FForm.Root().Components(i));
    width = std::max(width, box.right() + 24);
    height = std::max(height, box.bottom() + 24);
  }
  return {width, height};
}

QRect TDesignSurface::Bounds(const TComponent& Component) const {
  if (&Component == &FForm.Root()) return rect();
  if (auto* control = dynamic_cast<const TIWControl*>(&Component)) {
    int left = control->Left(), top = control->Top();
    for (TIWContainer* parent = control->Parent(); parent != nullptr;) {
      auto* outer = dynamic_cast<TIWControl*>(parent);
      if (outer == nullptr) break;
      left += outer->Left();
      top += outer->Top();
      parent = outer->Parent();
    }
    return {left, top, control->Width(), control->Height()};
  }
  return {Component.DesignLeft(), Component.DesignTop(), kIconSize, kIconSize};
}

void TDesignSurface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TComponent& root = FForm.Root();
  painter.fillRect(rect(), QColor(0xF4, 0xF4, 0xF4));
  if (auto* page = dynamic_cast<TIWAppForm*>(&root)) {
    painter.fillRect(QRect(0, 0, page->Width, page->Height), Qt::white);
    painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1, Qt::DotLine));
    painter.drawRect(QRect(0, 0, page->Width - 1, page->Height - 1));
    std::vector<TIWControl*> controls;
    Controls(*page, controls);
    for (TIWControl* c : controls) {
      QRect box = Bounds(*c);
      const bool container = dynamic_cast<TIWContainer*>(c) != nullptr;
      painter.setPen(QPen(container ? QColor(0x99, 0x99, 0x99) : QColor(0x33, 0x55, 0x88), 1,
                          container ? Qt::DashLine : Qt::SolidLine));
      if (!container) painter.fillRect(box, QColor(0xF0, 0xF4, 0xFA));
      painter.drawRect(box.adjusted(0, 0, -1, -1));
      std::string text = TextOf(*c);
      painter.setPen(text.empty() ? QColor(0x99, 0x99, 0x99) : Qt::black);
      painter.drawText(box.adjusted(4, 0, -4, 0), static_cast<int>((container ? Qt::AlignTop : Qt::AlignVCenter) | Qt::AlignLeft),
                       QString::fromStdString(text.empty() ? c->Name() : text));
    }
  }
  for (int i = 0; i < root.ComponentCount(); ++i) {
    TComponent* c = root.Components(i);
    if (!IsShownAsIcon(*c)) continue;
    QRect box = Bounds(*c);
    painter.fillRect(box, QColor(0xFF, 0xFF, 0xFF));
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.drawPixmap(box.left() + 2, box.top() + 2, PaletteIcon(c->ClassInfo()));
    QFont small = painter.font();
    small.setPixelSize(9);
    painter.setFont(small);
    painter.setPen(Qt::black);
    painter.drawText(QRect(box.center().x() - 56, box.bottom() + 1, 112, 12), Qt::AlignHCenter,
                     QString::fromStdString(c->Name()));
    painter.setFont(font());
  }
  const std::vector<TComponent*> selection = FHost.Selection(FForm);
  for (TComponent* c : selection) {
    if (c == &root) continue;
    QRect box = Bounds(*c);
    painter.setPen(QPen(QColor(0x20, 0x60, 0xD0), 1));
    painter.drawRect(box.adjusted(-2, -2, 1, 1));
    const bool single = selection.size() == 1 && !IsShownAsIcon(*c);
    for (const QRect& handle : Handles(box)) painter.fillRect(handle, single ? QColor(0x20, 0x60, 0xD0) : Qt::gray);
  }
}

std::vector<QRect> TDesignSurface::Handles(const QRect& Box) const {
  const int x[] = {Box.left(), Box.center().x(), Box.right()};
  const int y[] = {Box.top(), Box.center().y(), Box.bottom()};
  const std::pair<int, int> at[] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
  std::vector<QRect> handles;
  for (auto [i, j] : at) handles.emplace_back(x[i] - 3, y[j] - 3, 6, 6);
  return handles;
}

int TDesignSurface::HandleAt(QPoint At) const {
  const std::vector<TComponent*> selection = FHost.Selection(FForm);
  if (selection.size() != 1 || IsShownAsIcon(*selection.front())) return -1;
  std::vector<QRect> handles = Handles(Bounds(*selection.front()));
  for (std::size_t i = 0; i < handles.size(); ++i)
    if (handles[i].adjusted(-1, -1, 1, 1).contains(At)) return static_cast<int>(i);
  return -1;
}

TComponent* TDesignSurface::ComponentAt(QPoint At) const {
  TComponent& root = FForm.Root();
  for (int i = root.ComponentCount(); i-- > 0;) {
    TComponent* c = root.Components(i);
    if (IsShownAsIcon(*c) && Bounds(*c).contains(At)) return c;
  }
  if (auto* page = dynamic_cast<TIWAppForm*>(&root)) {
    std::vector<TIWControl*> controls;
    Controls(*page, controls);
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
      if (Bounds(**it).contains(At)) return *it;
  }
  return &root;
}

void TDesignSurface::Guarded(const std::function<void()>& Operation) {
  try {
    Operation();
  } catch (const std::exception& e) {
    QMessageBox::critical(this, "kelsec-designer", QString::fromStdString(e.what()));
  }
  update();
}

void TDesignSurface::mousePressEvent(QMouseEvent* Event) {
  setFocus();
  const QPoint at = Event->position().toPoint();
  if (Event->button() != Qt::LeftButton) {
    if (Event->button() == Qt::RightButton) {
      TComponent* hit = ComponentAt(at);
      std::vector<TComponent*> selection = FHost.Selection(FForm);
      if (std::find(selection.begin(), selection.end(), hit) == selection.end()) FHost.Select(FForm, {hit});
    }
    return;
  }
  if (const TClassInfo* armed = FPalette.Armed()) {
    FPalette.Disarm();
    TComponent* target = ComponentAt(at);
    TComponent* parent = dynamic_cast<TIWContainer*>(target) != nullptr ? target : &FForm.Root();
    QRect origin = parent == &FForm.Root() ? QRect() : Bounds(*parent);
    Guarded([&] { FHost.Place(FForm, *armed, parent, at.x() - origin.left(), at.y() - origin.top()); });
    resize(sizeHint().expandedTo(size()));
    return;
  }
  FDragStart = at;
  FDragged = false;
  FHandle = HandleAt(at);
  if (FHandle >= 0) {
    FDrag = TDrag::Resize;
    return;
  }
  TComponent* hit = ComponentAt(at);
  std::vector<TComponent*> selection = FHost.Selection(FForm);
  const bool selected = std::find(selection.begin(), selection.end(), hit) != selection.end();
  if (Event->modifiers() & Qt::ControlModifier) {
    if (hit == &FForm.Root()) return;
    std::erase(selection, &FForm.Root());
    if (selected) std::erase(selection, hit);
    else selection.push_back(hit);
    FHost.Select(FForm, selection);
    return;
  }
  if (!selected) FHost.Select(FForm, {hit});
  FDrag = hit == &FForm.Root() ? TDrag::None : TDrag::Move;
}

void TDesignSurface::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint at = Event->position().toPoint();
  if (FDrag == TDrag::None) {
    setCursor(HandleAt(at) >= 0 ? Qt::SizeAllCursor : Qt::ArrowCursor);
    return;
  }
  const QPoint delta = at - FDragStart;
  if (delta.isNull()) return;
  FDragStart = at;
  FDragged = true;
  for (TComponent* c : FHost.Selection(FForm)) {
    auto* control = dynamic_cast<TIWControl*>(c);
    if (FDrag == TDrag::Move) {
      if (control != nullptr) {
        control->SetLeft(control->Left() + delta.x());
        control->SetTop(control->Top() + delta.y());
      } else if (c != &FForm.Root()) {
        c->SetDesignPosition(std::max(0, c->DesignLeft() + delta.x()), std::max(0, c->DesignTop() + delta.y()));
      }
    } else if (control != nullptr) {
      // Handles 0..7 clockwise from the top-left: which edges follow the mouse.
      const bool left = FHandle == 0 || FHandle == 6 || FHandle == 7;
      const bool right = FHandle >= 2 && FHandle <= 4;
      const bool top = FHandle <= 2;
      const bool bottom = FHandle >= 4 && FHandle <= 6;
      if (left) {
        control->SetLeft(control->Left() + delta.x());
        control->SetWidth(std::max(4, control->Width() - delta.x()));
      }
      if (right) control->SetWidth(std::max(4, control->Width() + delta.x()));
      if (top) {
        control->SetTop(control->Top() + delta.y());
        control->SetHeight(std::max(4, control->Height() - delta.y()));
      }
      if (bottom) control->SetHeight(std::max(4, control->Height() + delta.y()));
    }
  }
  update();
}

void TDesignSurface::mouseReleaseEvent(QMouseEvent*) {
  const bool changed = FDrag != TDrag::None && FDragged;
  FDrag = TDrag::None;
  FDragged = false;
  if (changed) FForm.Designer().Modified();
}

void TDesignSurface::mouseDoubleClickEvent(QMouseEvent* Event) {
  TComponent* hit = ComponentAt(Event->position().toPoint());
  if (hit == &FForm.Root()) return;
  FDrag = TDrag::None;
  Guarded([&] { GetComponentEditor(*hit, FForm.Designer())->Edit(); });
}

std::unique_ptr<QMenu> TDesignSurface::ContextMenu(QPoint At) {
  auto menu = std::make_unique<QMenu>(this);
  TComponent* hit = ComponentAt(At);
  if (hit != &FForm.Root()) {
    TComponentRef<TComponent> target(hit);
    auto editor = GetComponentEditor(*hit, FForm.Designer());
    for (int i = 0; i < editor->GetVerbCount(); ++i) {
      menu->addAction(QString::fromStdString(editor->GetVerb(i)), this, [this, target, i] {
        if (target.Get() == nullptr) return;
        Guarded([&] { GetComponentEditor(*target.Get(), FForm.Designer())->ExecuteVerb(i); });
      });
    }
    if (editor->GetVerbCount() > 0) menu->addSeparator();
    menu->addAction("Delete", this, [this] { Guarded([&] { FHost.Delete(FForm, FHost.Selection(FForm)); }); });
  }
  return menu;
}

void TDesignSurface::contextMenuEvent(QContextMenuEvent* Event) {
  std::unique_ptr<QMenu> menu = ContextMenu(Event->pos());
  if (!menu->isEmpty()) menu->exec(Event->globalPos());
}

void TDesignSurface::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Delete) {
    Guarded([&] { FHost.Delete(FForm, FHost.Selection(FForm)); });
    return;
  }
  QWidget::keyPressEvent(Event);
}
