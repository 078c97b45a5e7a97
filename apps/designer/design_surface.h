// The design surface of one open form: a web page's visual controls as outlined boxes with their
// captions at their positions and sizes, every other component as its palette icon at its stored
// design position. Click selects (Ctrl-click adds or removes), a drag moves the selection, the
// handles of a single selected control resize it, a click after a palette pick places a new
// component, Delete removes the selection, a double-click runs the component editor's Edit and
// the context menu starts with the editor's verbs. An editor's error is shown in a message box.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <memory>
#include <vector>

class QMenu;
class TComponent;
class TDesignForm;
class TDesignHost;
class TPaletteBar;

class TDesignSurface : public QWidget {
 public:
  TDesignSurface(TDesignHost& Host, TDesignForm& Form, TPaletteBar& Palette, QWidget* Parent = nullptr);
  TDesignForm& Form() const { return FForm; }
  // Where the component is drawn, in surface coordinates.
  QRect Bounds(const TComponent& Component) const;
  // The context menu at that point: the verbs of the component there, then Delete.
  std::unique_ptr<QMenu> ContextMenu(QPoint At);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  // The component drawn at the point: icons above controls, inner controls above their
  // container; the root when there is none.
  TComponent* ComponentAt(QPoint At) const;
  // The resize handle of the single selected control at the point: 0..7 clockwise from the
  // top-left corner, or -1.
  int HandleAt(QPoint At) const;
  std::vector<QRect> Handles(const QRect& Box) const;
  // Runs an editor's operation; its error goes to a message box and the form goes on.
  void Guarded(const std::function<void()>& Operation);

  TDesignHost& FHost;
  TDesignForm& FForm;
  TPaletteBar& FPalette;
  enum class TDrag { None, Move, Resize } FDrag = TDrag::None;
  int FHandle = -1;
  QPoint FDragStart;
  bool FDragged = false;
};
