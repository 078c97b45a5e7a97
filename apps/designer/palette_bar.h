// The component palette: one tab per registered page in registration order, one button per
// class with its palette bitmap from the loaded package (a lettered tile where it carries none)
// and its class name as tooltip. A click arms the class; the next click on a design surface
// places it.
#pragma once

#include <QTabWidget>

class QToolButton;
class TClassInfo;

class TPaletteBar : public QTabWidget {
 public:
  explicit TPaletteBar(QWidget* Parent = nullptr);
  // The class the user picked and has not placed yet, or null.
  const TClassInfo* Armed() const { return FArmed; }
  void Disarm();
  QToolButton* ButtonOf(const QString& ClassName) const;

 private:
  const TClassInfo* FArmed = nullptr;
  std::vector<std::pair<QToolButton*, const TClassInfo*>> FButtons;
};

// The palette image of a class: its bitmap from the package, else a tile with its initials.
QPixmap PaletteIcon(const TClassInfo& Class);
