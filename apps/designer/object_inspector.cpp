#include "object_inspector.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include "design_form.h"
#include "design_host.h"
#include "property_rows.h"

namespace {
std::vector<TPersistent*> Objects(const std::vector<TComponent*>& Selection) {
  return {Selection.begin(), Selection.end()};
}
}  // namespace

TObjectInspector::TObjectInspector(TDesignHost& Host, QWidget* Parent) : QTreeWidget(Parent), FHost(Host) {
  setObjectName("inspector");
  setColumnCount(2);
  setHeaderLabels({"Property", "Value"});
  header()->setSectionResizeMode(0, QHeaderView::Interactive);
  header()->setStretchLastSection(true);
  setColumnWidth(0, 190);
  setIndentation(12);
  setMinimumWidth(400);
}

void TObjectInspector::Show(TDesignForm* Form, const std::vector<TComponent*>& Selection) {
  FForm = Form;
  FSelection = Selection;
  clear();
  if (Form == nullptr || Selection.empty()) return;
  if (Selection.size() == 1) AddNameRow();
  std::vector<QTreeWidgetItem*> parents;
  for (const TPropertyRow& row : PropertyRows(Form->Designer(), Objects(Selection))) {
    const std::string name = row.Path.substr(row.Path.rfind('.') == std::string::npos ? 0 : row.Path.rfind('.') + 1);
    parents.resize(static_cast<std::size_t>(row.Depth));
    auto* item = parents.empty() ? new QTreeWidgetItem(this) : new QTreeWidgetItem(parents.back());
    item->setText(0, QString::fromStdString(name));
    item->setData(0, Qt::UserRole, QString::fromStdString(row.Path));
    parents.push_back(item);
    const QString shown = QString::fromStdString(row.Shown());
    const std::string path = row.Path;
    if (row.Attributes.Contains(paReadOnly) && !row.Attributes.Contains(paDialog)) {
      item->setText(1, shown);
      continue;
    }
    auto* cell = new QWidget;
    cell->setObjectName(QString::fromStdString("edit_" + path));
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (row.Attributes.Contains(paValueList)) {
      auto* combo = new QComboBox;
      combo->setEditable(true);
      for (const std::string& v : PropertyValues(*row.Editor)) combo->addItem(QString::fromStdString(v));
      combo->setCurrentText(shown);
      connect(combo, &QComboBox::activated, this, [this, path, combo](int) { Apply(path, combo->currentText().toStdString()); });
      connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, path, combo, shown] {
        if (combo->currentText() != shown) Apply(path, combo->currentText().toStdString());
      });
      layout->addWidget(combo);
    } else {
      auto* edit = new QLineEdit(shown);
      edit->setReadOnly(row.Attributes.Contains(paReadOnly));
      connect(edit, &QLineEdit::editingFinished, this, [this, path, edit, shown] {
        if (edit->text() != shown) Apply(path, edit->text().toStdString());
      });
      layout->addWidget(edit);
    }
    if (row.Attributes.Contains(paDialog)) {
      auto* button = new QToolButton;
      button->setObjectName(QString::fromStdString("dialog_" + path));
      button->setText("...");
      connect(button, &QToolButton::clicked, this, [this, path] { EditDialog(path); });
      layout->addWidget(button);
    }
    setItemWidget(item, 1, cell);
  }
  expandAll();
}

void TObjectInspector::AddNameRow() {
  auto* item = new QTreeWidgetItem(this);
  item->setText(0, "Name");
  const QString shown = QString::fromStdString(FSelection.front()->Name());
  auto* edit = new QLineEdit(shown);
  edit->setObjectName("edit_Name");
  TComponentRef<TComponent> component(FSelection.front());
  connect(edit, &QLineEdit::editingFinished, this, [this, edit, shown, component] {
    if (edit->text() == shown || component.Get() == nullptr) return;
    try {
      FHost.Rename(*FForm, *component.Get(), edit->text().toStdString());
    } catch (const std::exception& e) {
      QMessageBox::critical(this, "kelsec-designer", QString::fromStdString(e.what()));
    }
    Rebuild();
  });
  setItemWidget(item, 1, edit);
}

void TObjectInspector::Rebuild() {
  // The row's widget sent the signal that got here: rebuild once it has returned.
  QTimer::singleShot(0, this, [this] { Show(FForm, FForm != nullptr ? FHost.Selection(*FForm) : std::vector<TComponent*>{}); });
}

QWidget* TObjectInspector::EditorOf(const QString& Path) const {
  return findChild<QWidget*>("edit_" + Path);
}

void TObjectInspector::Apply(const std::string& Path, const std::string& Value) {
  if (FForm == nullptr) return;
  try {
    PropertyEditorAt(FForm->Designer(), Objects(FSelection), Path)->SetValue(Value);
  } catch (const std::exception& e) {
    QMessageBox::critical(this, "kelsec-designer", QString::fromStdString(e.what()));
  }
  Rebuild();
}

void TObjectInspector::EditDialog(const std::string& Path) {
  if (FForm == nullptr) return;
  try {
    PropertyEditorAt(FForm->Designer(), Objects(FSelection), Path)->Edit();
  } catch (const std::exception& e) {
    QMessageBox::critical(this, "kelsec-designer", QString::fromStdString(e.what()));
  }
  Rebuild();
}
