#include "desktop/qt/control_view.h"

#include <cmath>
#include <map>
#include <utility>

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "desktop/bevel.h"
#include "desktop/button.h"
#include "desktop/edit.h"
#include "desktop/image.h"
#include "desktop/label.h"
#include "desktop/qt/form_view.h"
#include "desktop/radio_group.h"
#include "desktop/tree_view.h"

QColor ToQColor(TColor Color) {
  const auto v = static_cast<std::uint32_t>(Color);
  return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

QFont ToQFont(const TFont& Font, int PixelsPerInch, double Scale) {
  QFont f;
  if (!Font.Name.empty()) f.setFamily(QString::fromStdString(Font.Name));
  auto pixels = [](double p) { return std::max(1, static_cast<int>(std::lround(p))); };
  if (Font.Height != 0) f.setPixelSize(pixels(std::abs(Font.Height) * Scale));
  else if (Font.Size > 0) f.setPixelSize(pixels(Font.Size * PixelsPerInch / 72.0 * Scale));
  f.setBold(Font.Style.Contains(fsBold));
  f.setItalic(Font.Style.Contains(fsItalic));
  f.setUnderline(Font.Style.Contains(fsUnderline));
  f.setStrikeOut(Font.Style.Contains(fsStrikeOut));
  return f;
}

void TQtControlView::SetWidget(QWidget* Widget) {
  FWidget = Widget;
  Widget->setObjectName(QString::fromStdString(FControl.Name()));
}

int TQtControlView::Scaled(int Pixels) const { return static_cast<int>(std::lround(Pixels * FForm.Scale())); }

void TQtControlView::Sync() {
  const TControl& c = FControl;
  FWidget->setGeometry(Scaled(c.Left), Scaled(c.Top), Scaled(c.Width), Scaled(c.Height));
  FWidget->setVisible(c.Visible);
  FWidget->setEnabled(c.Enabled);
  FWidget->setToolTip(QString::fromStdString(c.Hint));
  const TFont font = c.EffectiveFont();
  const TForm* form = c.ParentForm();
  FWidget->setFont(ToQFont(font, form != nullptr ? form->PixelsPerInch : 96, FForm.Scale()));
  // From the parent's each time, so a colour taken away in the model goes in the widget too.
  QPalette palette = FWidget->parentWidget()->palette();
  if (font.Color != clNone) {
    palette.setColor(QPalette::WindowText, ToQColor(font.Color));
    palette.setColor(QPalette::Text, ToQColor(font.Color));
    palette.setColor(QPalette::ButtonText, ToQColor(font.Color));
  }
  if (c.Color != clNone) {
    palette.setColor(QPalette::Window, ToQColor(c.Color));
    palette.setColor(QPalette::Base, ToQColor(c.Color));
  }
  FWidget->setPalette(palette);
}

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// ---- label: a QLabel that reports clicks

class TClickLabel : public QLabel {
 public:
  std::function<void()> Clicked;
  using QLabel::QLabel;

 protected:
  void mouseReleaseEvent(QMouseEvent* Event) override {
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) && Clicked) Clicked();
  }
};

class TLabelView : public TQtControlView {
 public:
  TLabelView(TLabel& Label, TQtFormView& Form, QWidget* Parent) : TQtControlView(Label, Form), FLabel(Label) {
    auto* w = new TClickLabel(Parent);
    w->Clicked = [this] { this->Form().UserAction([this] { FLabel.Click(); }); };
    SetWidget(w);
  }
  void Sync() override {
    TQtControlView::Sync();
    auto* w = static_cast<QLabel*>(Widget());
    w->setText(Q(FLabel.Caption));
    w->setTextFormat(Qt::PlainText);
    w->setWordWrap(FLabel.WordWrap);
    Qt::Alignment h = FLabel.Alignment == taCenter        ? Qt::AlignHCenter
                      : FLabel.Alignment == taRightJustify ? Qt::AlignRight
                                                           : Qt::AlignLeft;
    w->setAlignment(h | Qt::AlignTop);
    w->setAutoFillBackground(!FLabel.Transparent && FLabel.Color != clNone);
    w->setCursor(FLabel.OnClick ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }

 private:
  TLabel& FLabel;
};

// ---- button

class TButtonView : public TQtControlView {
 public:
  TButtonView(TButton& Button, TQtFormView& Form, QWidget* Parent) : TQtControlView(Button, Form), FButton(Button) {
    auto* w = new QPushButton(Parent);
    QObject::connect(w, &QPushButton::clicked, w, [this] { this->Form().UserAction([this] { FButton.Click(); }); });
    SetWidget(w);
  }
  void Sync() override {
    TQtControlView::Sync();
    auto* w = static_cast<QPushButton*>(Widget());
    w->setText(Q(FButton.Caption));
    w->setDefault(FButton.Default);
  }
  bool Windowed() const override { return true; }

 private:
  TButton& FButton;
};

// ---- edit

class TEditView : public TQtControlView {
 public:
  TEditView(TEdit& Edit, TQtFormView& Form, QWidget* Parent) : TQtControlView(Edit, Form), FEdit(Edit) {
    auto* w = new QLineEdit(Parent);
    QObject::connect(w, &QLineEdit::textEdited, w, [this](const QString& text) {
      this->Form().UserAction([this, text] { FEdit.SetText(text.toStdString()); });
    });
    SetWidget(w);
  }
  void Sync() override {
    TQtControlView::Sync();
    auto* w = static_cast<QLineEdit*>(Widget());
    if (w->text().toStdString() != FEdit.Text()) w->setText(Q(FEdit.Text()));
    w->setMaxLength(FEdit.MaxLength > 0 ? FEdit.MaxLength : 32767);
    w->setReadOnly(FEdit.ReadOnly);
  }
  bool Windowed() const override { return true; }

 private:
  TEdit& FEdit;
};

// ---- bevel: lines drawn in the lowered or raised style

class TBevelWidget : public QWidget {
 public:
  TBevelWidget(TBevel& Bevel, QWidget* Parent) : QWidget(Parent), FBevel(Bevel) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (FBevel.Shape == TBevelShape::bsSpacer) return;
    QPainter p(this);
    const bool lowered = FBevel.Style == TBevelStyle::bsLowered;
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const QColor first = lowered ? dark : light;
    const QColor second = lowered ? light : dark;
    const int r = width() - 1;
    const int b = height() - 1;
    auto line = [&](QColor c, int x1, int y1, int x2, int y2) {
      p.setPen(c);
      p.drawLine(x1, y1, x2, y2);
    };
    switch (FBevel.Shape) {
      case TBevelShape::bsTopLine: line(first, 0, 0, r, 0), line(second, 0, 1, r, 1); break;
      case TBevelShape::bsBottomLine: line(first, 0, b - 1, r, b - 1), line(second, 0, b, r, b); break;
      case TBevelShape::bsLeftLine: line(first, 0, 0, 0, b), line(second, 1, 0, 1, b); break;
      case TBevelShape::bsRightLine: line(first, r - 1, 0, r - 1, b), line(second, r, 0, r, b); break;
      case TBevelShape::bsBox:
        line(first, 0, 0, r, 0), line(first, 0, 0, 0, b), line(second, r, 0, r, b), line(second, 0, b, r, b);
        break;
      case TBevelShape::bsFrame:
        p.setPen(first);
        p.drawRect(0, 0, r - 1, b - 1);
        p.setPen(second);
        p.drawRect(1, 1, r - 1, b - 1);
        break;
      case TBevelShape::bsSpacer: break;
    }
  }

 private:
  TBevel& FBevel;
};

class TBevelView : public TQtControlView {
 public:
  TBevelView(TBevel& Bevel, TQtFormView& Form, QWidget* Parent) : TQtControlView(Bevel, Form) {
    SetWidget(new TBevelWidget(Bevel, Parent));
  }
  void Sync() override {
    TQtControlView::Sync();
    Widget()->update();
  }
};

// ---- image: the bitmap at the top-left corner, unscaled

class TImageWidget : public QWidget {
 public:
  TImageWidget(TImage& Image, QWidget* Parent) : QWidget(Parent), FImage(Image) {}
  void Reload() {
    const std::string& bytes = std::as_const(FImage).Picture().Bitmap().Bytes();
    if (bytes == FBytes) return;
    FBytes = bytes;
    FPixels = QImage::fromData(QByteArray::fromRawData(FBytes.data(), static_cast<qsizetype>(FBytes.size())));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (FPixels.isNull()) return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), FPixels);
  }

 private:
  TImage& FImage;
  std::string FBytes;
  QImage FPixels;
};

class TImageView : public TQtControlView {
 public:
  TImageView(TImage& Image, TQtFormView& Form, QWidget* Parent) : TQtControlView(Image, Form) {
    SetWidget(new TImageWidget(Image, Parent));
  }
  void Sync() override {
    TQtControlView::Sync();
    static_cast<TImageWidget*>(Widget())->Reload();
  }
};

// ---- radio group: a group box with one radio button per item

class TRadioGroupView : public TQtControlView {
 public:
  TRadioGroupView(TRadioGroup& Group, TQtFormView& Form, QWidget* Parent)
      : TQtControlView(Group, Form), FGroup(Group) {
    auto* box = new QGroupBox(Parent);
    FButtons = new QButtonGroup(box);
    new QGridLayout(box);
    QObject::connect(FButtons, &QButtonGroup::idClicked, box,
                     [this](int id) { this->Form().UserAction([this, id] { FGroup.ClickItem(id); }); });
    SetWidget(box);
  }
  void Sync() override {
    TQtControlView::Sync();
    auto* box = static_cast<QGroupBox*>(Widget());
    box->setTitle(Q(FGroup.Caption));
    if (std::as_const(FGroup).Items().Items() != FShownItems) Rebuild(box);
    for (QAbstractButton* b : FButtons->buttons()) {
      QSignalBlocker block(b);
      b->setChecked(FButtons->id(b) == FGroup.ItemIndex());
    }
  }
  bool Windowed() const override { return true; }

 private:
  void Rebuild(QGroupBox* Box) {
    for (QAbstractButton* b : FButtons->buttons()) delete b;
    auto* grid = static_cast<QGridLayout*>(Box->layout());
    const int columns = std::max(1, FGroup.Columns);
    const int count = std::as_const(FGroup).Items().Count();
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
      auto* b = new QRadioButton(Q(std::as_const(FGroup).Items().Strings(i)), Box);
      b->setObjectName(Q(FGroup.Name() + "_" + std::to_string(i)));
      FButtons->addButton(b, i);
      grid->addWidget(b, i % rows, i / rows);
    }
    FShownItems = std::as_const(FGroup).Items().Items();
  }

  TRadioGroup& FGroup;
  QButtonGroup* FButtons;
  std::vector<std::string> FShownItems;
};

// ---- tree: rebuilt from the model when its nodes changed, otherwise only its selection

class TTreeViewView : public TQtControlView {
 public:
  TTreeViewView(TTreeView& Tree, TQtFormView& Form, QWidget* Parent) : TQtControlView(Tree, Form), FTree(Tree) {
    auto* w = new QTreeWidget(Parent);
    w->setHeaderHidden(true);
    w->setColumnCount(1);
    w->setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(w, &QTreeWidget::currentItemChanged, w, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
      if (FUpdating) return;
      TTreeNode* node = NodeOf(item);
      this->Form().UserAction([this, node] { FTree.SetSelected(node); });
    });
    auto expanded = [this](QTreeWidgetItem* item, bool open) {
      if (FUpdating) return;
      if (TTreeNode* node = NodeOf(item)) {
        node->SetExpanded(open);
        FShownRevision = FTree.Items().Revision();  // the widget shows it already
      }
    };
    QObject::connect(w, &QTreeWidget::itemExpanded, w, [expanded](QTreeWidgetItem* i) { expanded(i, true); });
    QObject::connect(w, &QTreeWidget::itemCollapsed, w, [expanded](QTreeWidgetItem* i) { expanded(i, false); });
    SetWidget(w);
  }

  void Sync() override {
    TQtControlView::Sync();
    auto* w = static_cast<QTreeWidget*>(Widget());
    QPalette palette = w->palette();
    const QPalette::ColorRole hidden = FTree.HideSelection ? QPalette::Base : QPalette::Highlight;
    const QPalette::ColorRole hiddenText = FTree.HideSelection ? QPalette::Text : QPalette::HighlightedText;
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, hidden));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Active, hiddenText));
    w->setPalette(palette);
    FUpdating = true;
    if (FShownRevision != FTree.Items().Revision() || FShownImages != FTree.Images()) Rebuild(w);
    QTreeWidgetItem* current = ItemOf(FTree.Selected());
    if (w->currentItem() != current) w->setCurrentItem(current);
    if (current == nullptr) w->clearSelection();
    for (auto& [item, node] : FNodes) item->setIcon(0, Icon(node->Selected() ? node->SelectedIndex() : node->ImageIndex()));
    FUpdating = false;
  }
  bool Windowed() const override { return true; }

 private:
  void Rebuild(QTreeWidget* W) {
    W->clear();
    FNodes.clear();
    FItems.clear();
    LoadIcons();
    for (TTreeNode* n = FTree.Items().GetFirstNode(); n != nullptr; n = n->getNextSibling()) Add(W->invisibleRootItem(), *n);
    for (auto& [item, node] : FNodes) item->setExpanded(node->Expanded());
    FShownRevision = FTree.Items().Revision();
    FShownImages = FTree.Images();
  }
  void Add(QTreeWidgetItem* Parent, TTreeNode& Node) {
    auto* item = new QTreeWidgetItem(Parent, QStringList(Q(Node.Text())));
    FNodes[item] = &Node;
    FItems[&Node] = item;
    for (TTreeNode* c = Node.getFirstChild(); c != nullptr; c = c->getNextSibling()) Add(item, *c);
  }
  void LoadIcons() {
    FIcons.clear();
    const TImageList* images = FTree.Images();
    if (images == nullptr) return;
    static_cast<QTreeWidget*>(Widget())->setIconSize(QSize(Scaled(images->Width), Scaled(images->Height)));
    for (int i = 0; i < images->Count(); ++i) {
      const std::string bytes = images->GetBitmap(i).Bytes();
      FIcons.emplace_back(QPixmap::fromImage(QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())))));
    }
  }
  QIcon Icon(int Index) const {
    return Index >= 0 && Index < static_cast<int>(FIcons.size()) ? FIcons[static_cast<std::size_t>(Index)] : QIcon();
  }
  TTreeNode* NodeOf(QTreeWidgetItem* Item) const {
    auto it = FNodes.find(Item);
    return it == FNodes.end() ? nullptr : it->second;
  }
  QTreeWidgetItem* ItemOf(TTreeNode* Node) const {
    auto it = FItems.find(Node);
    return it == FItems.end() ? nullptr : it->second;
  }

  TTreeView& FTree;
  std::map<QTreeWidgetItem*, TTreeNode*> FNodes;
  std::map<TTreeNode*, QTreeWidgetItem*> FItems;
  std::vector<QIcon> FIcons;
  std::uint64_t FShownRevision = ~std::uint64_t{0};
  const TImageList* FShownImages = nullptr;
  bool FUpdating = false;
};

// ---- anything else: an empty placeholder where the control sits

class TPlainView : public TQtControlView {
 public:
  TPlainView(TControl& Control, TQtFormView& Form, QWidget* Parent) : TQtControlView(Control, Form) {
    SetWidget(new QWidget(Parent));
  }
};

}  // namespace

std::unique_ptr<TQtControlView> MakeControlView(TControl& Control, TQtFormView& Form, QWidget* Parent) {
  std::unique_ptr<TQtControlView> view;
  if (auto* label = dynamic_cast<TLabel*>(&Control)) view = std::make_unique<TLabelView>(*label, Form, Parent);
  else if (auto* button = dynamic_cast<TButton*>(&Control)) view = std::make_unique<TButtonView>(*button, Form, Parent);
  else if (auto* edit = dynamic_cast<TEdit*>(&Control)) view = std::make_unique<TEditView>(*edit, Form, Parent);
  else if (auto* bevel = dynamic_cast<TBevel*>(&Control)) view = std::make_unique<TBevelView>(*bevel, Form, Parent);
  else if (auto* image = dynamic_cast<TImage*>(&Control)) view = std::make_unique<TImageView>(*image, Form, Parent);
  else if (auto* radio = dynamic_cast<TRadioGroup*>(&Control)) view = std::make_unique<TRadioGroupView>(*radio, Form, Parent);
  else if (auto* tree = dynamic_cast<TTreeView*>(&Control)) view = std::make_unique<TTreeViewView>(*tree, Form, Parent);
  else view = std::make_unique<TPlainView>(Control, Form, Parent);
  return view;
}
