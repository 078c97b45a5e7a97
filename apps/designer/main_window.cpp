#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "design_form.h"
#include "design_host.h"
#include "design_surface.h"
#include "desktop/form.h"
#include "object_inspector.h"
#include "palette_bar.h"
#include "rtl/typinfo.h"

namespace {
void ShowError(QWidget* Parent, const std::exception& Error) {
  QMessageBox::critical(Parent, "kelsec-designer", QString::fromStdString(Error.what()));
}

// The tab page that shows a surface: the scroll area around it (its viewport's parent).
QWidget* TabPageOf(const TDesignSurface& Surface) { return Surface.parentWidget()->parentWidget(); }
}  // namespace

TDesignerWindow::TDesignerWindow(TDesignHost& Host, QWidget* Parent)
    : QMainWindow(Parent), FHost(Host), FPalette(new TPaletteBar), FTabs(new QTabWidget), FInspector(new TObjectInspector(Host)) {
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(FPalette);
  layout->addWidget(FTabs, 1);
  FTabs->setObjectName("forms");
  setCentralWidget(central);
  auto* dock = new QDockWidget("Object Inspector");
  dock->setObjectName("inspectorDock");
  dock->setWidget(FInspector);
  dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
  addDockWidget(Qt::RightDockWidgetArea, dock);
  BuildMenus();
  connect(FTabs, &QTabWidget::currentChanged, this, [this](int) { Refresh(); });
  FHost.OnChanged = [this] { Refresh(); };
  resize(1180, 640);
  RefreshNow();
}

TDesignerWindow::~TDesignerWindow() { FHost.OnChanged = nullptr; }

void TDesignerWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction("New &Web Page", this, [this] { FHost.NewWebPage(); });
  file->addAction("&Open...", QKeySequence::Open, this, [this] {
    QString name = QFileDialog::getOpenFileName(this, "Open", QString(), "Layouts (*.dfm);;All files (*)");
    if (!name.isEmpty()) OpenFile(name.toStdString());
  });
  file->addAction("&Save", QKeySequence::Save, this, [this] { Save(); });
  file->addAction("Save &As...", QKeySequence::SaveAs, this, [this] { SaveAs(); });
  file->addAction("&Close", QKeySequence::Close, this, [this] { CloseCurrent(); });
  file->addSeparator();
  file->addAction("E&xit", QKeySequence::Quit, this, [this] { close(); });
  QMenu* help = menuBar()->addMenu("&Help");
  help->addAction("&About...", this, [this] { About(); });
}

void TDesignerWindow::OpenFile(const std::string& FileName) {
  try {
    TDesignForm& form = FHost.Open(FileName);
    RefreshNow();
    if (TDesignSurface* surface = SurfaceOf(form)) FTabs->setCurrentWidget(TabPageOf(*surface));
  } catch (const std::exception& e) {
    ShowError(this, e);
  }
}

TDesignForm* TDesignerWindow::CurrentForm() const {
  QWidget* page = FTabs->currentWidget();
  for (const auto& [form, surface] : FSurfaces)
    if (TabPageOf(*surface) == page) return form;
  return nullptr;
}

TDesignSurface* TDesignerWindow::SurfaceOf(const TDesignForm& Form) const {
  for (const auto& [form, surface] : FSurfaces)
    if (form == &Form) return surface;
  return nullptr;
}

bool TDesignerWindow::Save() {
  TDesignForm* form = CurrentForm();
  if (form == nullptr) return false;
  if (form->FileName().empty()) return SaveAs();
  return SaveTo(*form, form->FileName());
}

bool TDesignerWindow::SaveAs() {
  TDesignForm* form = CurrentForm();
  if (form == nullptr) return false;
  const QString suggested = QString::fromStdString(form->FileName().empty() ? form->Root().ClassName() + ".dfm" : form->FileName());
  QString name = QFileDialog::getSaveFileName(this, "Save As", suggested, "Layouts (*.dfm)");
  if (name.isEmpty()) return false;
  return SaveTo(*form, name.toStdString());
}

bool TDesignerWindow::SaveTo(TDesignForm& Form, const std::string& FileName) {
  try {
    Form.Save(FileName);
  } catch (const std::exception& e) {
    ShowError(this, e);
    return false;
  }
  RefreshNow();
  return true;
}

bool TDesignerWindow::MaySet(TDesignForm& Form) {
  if (!Form.Designer().IsModified()) return true;
  auto answer = QMessageBox::question(this, "kelsec-designer",
                                      QString::fromStdString("Save changes to " + Form.Root().Name() + "?"),
                                      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Save) {
    if (TDesignSurface* surface = SurfaceOf(Form)) FTabs->setCurrentWidget(TabPageOf(*surface));
    return Save();
  }
  return true;
}

void TDesignerWindow::CloseCurrent() {
  TDesignForm* form = CurrentForm();
  if (form == nullptr || !MaySet(*form)) return;
  FHost.Close(*form);
  RefreshNow();
}

void TDesignerWindow::About() {
  try {
    const TClassInfo* about = FindClassInfo("TfrmAboutKelUtilities");
    if (about == nullptr) throw Exception("The package has no About box");
    MakeForm(*about)->ShowModal();
  } catch (const std::exception& e) {
    ShowError(this, e);
  }
}

void TDesignerWindow::closeEvent(QCloseEvent* Event) {
  for (const auto& form : FHost.Forms())
    if (!MaySet(*form)) return Event->ignore();
  Event->accept();
}

void TDesignerWindow::Refresh() {
  if (FRefreshPending) return;
  FRefreshPending = true;
  QTimer::singleShot(0, this, [this] { RefreshNow(); });
}

void TDesignerWindow::RefreshNow() {
  FRefreshPending = false;
  // Tabs for forms that came, none for those that went.
  for (auto it = FSurfaces.begin(); it != FSurfaces.end();) {
    bool open = false;
    for (const auto& form : FHost.Forms()) open = open || form.get() == it->first;
    if (open) {
      ++it;
      continue;
    }
    QWidget* page = TabPageOf(*it->second);
    FTabs->removeTab(FTabs->indexOf(page));
    delete page;
    it = FSurfaces.erase(it);
  }
  for (const auto& form : FHost.Forms()) {
    if (SurfaceOf(*form) != nullptr) continue;
    auto* scroll = new QScrollArea;
    auto* surface = new TDesignSurface(FHost, *form, *FPalette);
    scroll->setWidget(surface);
    FTabs->setCurrentIndex(FTabs->addTab(scroll, QString::fromStdString(form->Root().Name())));
    FSurfaces.emplace_back(form.get(), surface);
  }
  for (const auto& [form, surface] : FSurfaces) {
    const int index = FTabs->indexOf(TabPageOf(*surface));
    FTabs->setTabText(index, QString::fromStdString(form->Root().Name() + (form->Designer().IsModified() ? " *" : "")));
    surface->resize(surface->sizeHint());
    surface->update();
  }
  TDesignForm* current = CurrentForm();
  FInspector->Show(current, current != nullptr ? FHost.Selection(*current) : std::vector<TComponent*>{});
  std::string title = "kelsec-designer";
  if (current != nullptr) {
    title = current->Root().Name() + " (" + (current->FileName().empty() ? "not saved" : QFileInfo(QString::fromStdString(current->FileName())).fileName().toStdString()) + ")" +
            (current->Designer().IsModified() ? " *" : "") + " - kelsec-designer";
  }
  setWindowTitle(QString::fromStdString(title));
}

int RunDesignerWindow(TDesignHost& Host, const std::vector<std::string>& Files, int Argc, char** Argv) {
  QApplication app(Argc, Argv);
  TDesignerWindow window(Host);
  for (const std::string& file : Files) window.OpenFile(file);
  window.show();
  return app.exec();
}
