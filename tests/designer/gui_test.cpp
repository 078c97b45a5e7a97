// The designer's window on Qt's offscreen platform, driven with QTest as a developer uses it:
// open the demo's data module and main page, select a component by clicking the surface, edit a
// property in the inspector, run a verb from the context menu (its dialog answered by a scripted
// runner), place and delete a component from the palette, and save. The window and the dialog
// are grabbed as PNGs under artefacts/designer in the build folder.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core_interface/security_manager.h"
#include "design_form.h"
#include "design_host.h"
#include "design_surface.h"
#include "designer_fixture.h"
#include "designtime/palette_bitmap.h"
#include "designtime/registry.h"
#include "desktop/modal_runner.h"
#include "desktop/qt/form_view.h"
#include "main_window.h"
#include "object_inspector.h"
#include "palette_bar.h"
#include "rtl/typinfo.h"
#include "shown_dialog.h"
#include "web/controls/button.h"

namespace {
bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

void Keep(QWidget& Widget, const char* Name) {
  QApplication::processEvents();
  GrabKept(Widget, KEL_ARTEFACT_DIR, Name);
}

class DesignerWindow : public testing::Test {
 protected:
  DesignerWindow() {
    Host.SetDatabase(Files.Database());
    Window.OpenFile(Files.Path("TSecurityData.dfm"));
    Window.OpenFile(Files.Path("TMainForm.dfm"));
    Window.show();
    QApplication::processEvents();
  }
  TDesignForm& Page() { return *Host.FindForm("MainForm"); }
  TDesignSurface& Surface() { return *Window.SurfaceOf(Page()); }
  QPoint CentreOf(const std::string& Name) { return Surface().Bounds(*Page().Root().FindComponent(Name)).center(); }

  TDemoFiles Files;
  TDesignHost Host{KELSEC_LIBRARY};
  TDesignerWindow Window{Host};
};

TEST_F(DesignerWindow, ClickSelectsTheInspectorEditsAVerbRunsFromTheContextMenuAndSaveClearsTheMark) {
  ASSERT_EQ(Window.CurrentForm(), &Page());
  EXPECT_EQ(Window.windowTitle(), "MainForm (TMainForm.dfm) - kelsec-designer");

  QTest::mouseClick(&Surface(), Qt::LeftButton, {}, CentreOf("btSampleSave"));
  QApplication::processEvents();
  ASSERT_EQ(Host.Selection(Page()), std::vector<TComponent*>{Page().Root().FindComponent("btSampleSave")});
  Keep(Window, "designer_selected");

  auto* caption = Window.Inspector().EditorOf("Caption")->findChild<QLineEdit*>();
  ASSERT_NE(caption, nullptr);
  caption->selectAll();
  QTest::keyClicks(caption, "Store");
  QTest::keyClick(caption, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(static_cast<TIWButton*>(Page().Root().FindComponent("btSampleSave"))->Caption(), "Store");
  EXPECT_EQ(Window.windowTitle(), "MainForm (TMainForm.dfm) * - kelsec-designer");

  // The verb on the form policy's icon, its dialog drawn and then answered as a user would.
  std::string shown;
  TScopedModalRunner runner([&](TForm& Form) {
    shown = Form.ClassName();
    TQtFormView view(Form);
    view.show();
    Keep(view, "designer_form_policy_dialog");
    return mrCancel;
  });
  std::unique_ptr<QMenu> menu = Surface().ContextMenu(CentreOf("FormPolicy"));
  ASSERT_FALSE(menu->actions().isEmpty());
  EXPECT_EQ(menu->actions().front()->text(), "Edit Form Policy...");
  menu->actions().front()->trigger();
  EXPECT_EQ(shown, "TfrmFormPolicy");
  // A double-click runs the editor's Edit: the same dialog.
  shown.clear();
  QTest::mouseDClick(&Surface(), Qt::LeftButton, {}, CentreOf("FormPolicy"));
  EXPECT_EQ(shown, "TfrmFormPolicy");

  ASSERT_TRUE(Window.Save());
  QApplication::processEvents();
  EXPECT_EQ(Window.windowTitle(), "MainForm (TMainForm.dfm) - kelsec-designer");
  EXPECT_TRUE(Contains(Files.Read("TMainForm.dfm"), "Caption = 'Store'"));
  Keep(Window, "designer_saved");
}

// The package's own and the platform's components alike: every palette button shows a drawn icon.
TEST_F(DesignerWindow, EveryPaletteButtonShowsTheBitmapItsClassCarries) {
  std::vector<std::string> names;
  for (const TPalettePage& page : PalettePages())
    for (const TClassInfo* c : page.Classes) names.push_back(c->Name);
  ASSERT_GE(names.size(), 19u);
  for (const std::string& name : names) {
    const TClassInfo* cls = FindClassInfo(name);
    ASSERT_NE(cls, nullptr) << name;
    const std::optional<std::string> bitmap = PaletteBitmap(*cls);
    ASSERT_TRUE(bitmap.has_value()) << name;
    const QImage carried = QImage::fromData(reinterpret_cast<const uchar*>(bitmap->data()), static_cast<int>(bitmap->size()), "BMP");
    ASSERT_EQ(carried.size(), QSize(24, 24)) << name;
    QToolButton* button = Window.PaletteBar().ButtonOf(QString::fromStdString(name));
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_RGB32),
              carried.convertToFormat(QImage::Format_RGB32))
        << name << " shows a lettered tile, not its bitmap";
  }
}

TEST_F(DesignerWindow, PaletteClickThenSurfaceClickPlacesAUniquelyNamedComponentAndDeleteRemovesIt) {
  ASSERT_EQ(Window.PaletteBar().tabText(0), "Quelvo IW Security");
  QToolButton* button = Window.PaletteBar().ButtonOf("TkelIWSecurityDlg");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->toolTip(), "TkelIWSecurityDlg");
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::mouseClick(&Surface(), Qt::LeftButton, {}, QPoint(604, 296));
  QApplication::processEvents();
  TComponent* placed = Page().Root().FindComponent("TkelIWSecurityDlg1");
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->DesignLeft(), 604);
  EXPECT_EQ(Host.Selection(Page()), std::vector<TComponent*>{placed});
  Keep(Window, "designer_placed");

  // Ctrl-click adds to the selection; the inspector then offers what both publish.
  QTest::mouseClick(&Surface(), Qt::LeftButton, Qt::ControlModifier, CentreOf("SecurityDlg"));
  EXPECT_EQ(Host.Selection(Page()).size(), 2u);
  QTest::mouseClick(&Surface(), Qt::LeftButton, {}, CentreOf("TkelIWSecurityDlg1"));
  QTest::keyClick(&Surface(), Qt::Key_Delete);
  QApplication::processEvents();
  EXPECT_EQ(Page().Root().FindComponent("TkelIWSecurityDlg1"), nullptr);
}
TEST_F(DesignerWindow, VersionsDialogButtonAndHelpAboutShowThePackagesAboutBox) {
  std::vector<std::string> shown;
  TScopedModalRunner runner([&](TForm& Form) {
    shown.push_back(Form.ClassName() + ": " + Form.Caption);
    return mrOk;
  });
  TDesignForm& module = *Host.FindForm("SecurityData");
  Host.Select(module, {module.Root().FindComponent("SecurityManager")});
  Window.findChild<QTabWidget*>("forms")->setCurrentIndex(0);
  QApplication::processEvents();
  QApplication::processEvents();
  Keep(Window, "designer_data_module");
  auto* version = Window.Inspector().EditorOf("Version")->findChild<QLineEdit*>();
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->text(), "2.4.0.0");
  auto* dots = Window.Inspector().findChild<QToolButton*>("dialog_Version");
  ASSERT_NE(dots, nullptr);
  QTest::mouseClick(dots, Qt::LeftButton);
  Window.About();
  EXPECT_EQ(shown, (std::vector<std::string>{"TfrmAboutKelUtilities: About the Quelvo Security System",
                                             "TfrmAboutKelUtilities: About the Quelvo Security System"}));
}

TEST_F(DesignerWindow, DragMovesTheSelectionAndAHandleResizesIt) {
  auto* reports = static_cast<TIWButton*>(Page().Root().FindComponent("btSampleReports"));
  const QPoint start = CentreOf("btSampleReports");
  QTest::mousePress(&Surface(), Qt::LeftButton, {}, start);
  QTest::mouseMove(&Surface(), start + QPoint(10, 5));
  QTest::mouseMove(&Surface(), start + QPoint(20, 10));
  QTest::mouseRelease(&Surface(), Qt::LeftButton, {}, start + QPoint(20, 10));
  EXPECT_EQ(reports->Left(), 236);
  EXPECT_EQ(reports->Top(), 119);
  EXPECT_TRUE(Page().Designer().IsModified());

  // The bottom-right handle of the one selected control.
  const QPoint corner = Surface().Bounds(*reports).bottomRight();
  QTest::mousePress(&Surface(), Qt::LeftButton, {}, corner);
  QTest::mouseMove(&Surface(), corner + QPoint(30, 15));
  QTest::mouseRelease(&Surface(), Qt::LeftButton, {}, corner + QPoint(30, 15));
  EXPECT_EQ(reports->Width(), 130);
  EXPECT_EQ(reports->Height(), 40);
  EXPECT_EQ(reports->Left(), 236);
}

TEST_F(DesignerWindow, FileCloseAsksToSaveAModifiedFormCancelKeepsItOpenAndDiscardClosesItUnsaved) {
  QAction* close = nullptr;
  for (QAction* action : Window.menuBar()->findChildren<QAction*>())
    if (action->text() == "&Close") close = action;
  ASSERT_NE(close, nullptr);
  const std::string stored = ReadLayoutFile(Files.Path("TMainForm.dfm"));
  Page().Root().FindComponent("btSampleSave")->SetName("btStore");
  Page().Designer().Modified();
  auto answerWith = [](QMessageBox::StandardButton Button, QString& Asked) {
    QTimer::singleShot(0, [Button, &Asked] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Asked = box->text();
        box->button(Button)->click();
      }
    });
  };
  QString asked;
  answerWith(QMessageBox::Cancel, asked);
  close->trigger();
  EXPECT_EQ(asked, "Save changes to MainForm?");
  ASSERT_EQ(Window.CurrentForm(), &Page()) << "Cancel keeps the form open";

  asked.clear();
  answerWith(QMessageBox::Discard, asked);
  close->trigger();
  EXPECT_EQ(asked, "Save changes to MainForm?");
  EXPECT_EQ(Host.FindForm("MainForm"), nullptr);
  EXPECT_EQ(Window.CurrentForm(), Host.FindForm("SecurityData"));
  EXPECT_EQ(ReadLayoutFile(Files.Path("TMainForm.dfm")), stored) << "Discard writes nothing";
}

TEST_F(DesignerWindow, AnEditorsErrorIsShownInAMessageBoxAndTheFormGoesOn) {
  TDesignForm& module = *Host.FindForm("SecurityData");
  auto* manager = static_cast<TkelSecurityManager*>(module.Root().FindComponent("SecurityManager"));
  manager->PermissionBindary()->SetDataSource(nullptr);
  TDesignSurface& surface = *Window.SurfaceOf(module);
  QString message;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      message = box->text();
      box->accept();
    }
  });
  std::unique_ptr<QMenu> menu = surface.ContextMenu(surface.Bounds(*manager).center());
  ASSERT_EQ(menu->actions().front()->text(), "Edit Permissions...");
  menu->actions().front()->trigger();
  EXPECT_EQ(message, "You must specify a DataSource for the SecurityManager's PermissionBindary.");
  EXPECT_FALSE(module.Designer().IsModified());
}
}  // namespace
