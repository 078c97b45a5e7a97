#include "palette_bar.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <string>

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include "designtime/palette_bitmap.h"
#include "designtime/registry.h"

QPixmap PaletteIcon(const TClassInfo& Class) {
  QPixmap pixmap;
  const std::optional<std::string> bytes = PaletteBitmap(Class);
  if (bytes && pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<uint>(bytes->size()), "BMP"))
    return pixmap;
  // The capitals of the name without its family prefix (SecurityManager -> SM), or its first
  // three letters when it is one word (Connection -> Con).
  std::string name = Class.Name.substr(1);
  for (const char* prefix : {"kel", "IW", "SQLite"})
    if (name.starts_with(prefix) && name.size() > std::strlen(prefix)) name = name.substr(std::strlen(prefix));
  QString letters;
  for (char c : name)
    if (std::isupper(static_cast<unsigned char>(c)) && letters.size() < 3) letters += QChar(c);
  if (letters.size() < 2) letters = QString::fromStdString(name.substr(0, 3));
  pixmap = QPixmap(24, 24);
  pixmap.fill(QColor(0xE8, 0xEE, 0xF6));
  QPainter painter(&pixmap);
  painter.setPen(QColor(0x33, 0x55, 0x88));
  painter.drawRect(0, 0, 23, 23);
  QFont font = painter.font();
  font.setPixelSize(letters.size() > 2 ? 8 : 10);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, letters);
  return pixmap;
}

TPaletteBar::TPaletteBar(QWidget* Parent) : QTabWidget(Parent) {
  setObjectName("palette");
  for (const TPalettePage& page : PalettePages()) {
    auto* tab = new QWidget;
    auto* layout = new QHBoxLayout(tab);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    for (const TClassInfo* c : page.Classes) {
      auto* button = new QToolButton;
      button->setObjectName(QString::fromStdString(c->Name));
      button->setIcon(PaletteIcon(*c));
      button->setIconSize(QSize(24, 24));
      button->setToolTip(QString::fromStdString(c->Name));
      button->setCheckable(true);
      button->setAutoRaise(true);
      connect(button, &QToolButton::clicked, this, [this, button, c](bool Checked) {
        for (auto& [other, cls] : FButtons)
          if (other != button) other->setChecked(false);
        FArmed = Checked ? c : nullptr;
      });
      layout->addWidget(button);
      FButtons.emplace_back(button, c);
    }
    layout->addStretch();
    addTab(tab, QString::fromStdString(page.Name));
  }
  setFixedHeight(sizeHint().height());
}

void TPaletteBar::Disarm() {
  FArmed = nullptr;
  for (auto& [button, cls] : FButtons) button->setChecked(false);
}

QToolButton* TPaletteBar::ButtonOf(const QString& ClassName) const {
  for (const auto& [button, cls] : FButtons)
    if (button->objectName() == ClassName) return button;
  return nullptr;
}
