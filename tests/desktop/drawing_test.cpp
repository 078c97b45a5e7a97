// The two core dialogs and a form with every control kind, shown as real Qt dialogs on Qt's
// offscreen platform through the default modal runner. Each test acts while the dialog is shown:
// it grabs the dialog (kept as a PNG under artefacts/desktop in the build folder), checks that
// every control is drawn inside the box its layout gives it, and then works the widgets as a user
// would, down to the button that closes the dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "core_interface/form_policy_dialog.h"
#include "core_interface/permissions_dialog.h"
#include "core_interface/security_manager.h"
#include "form_policy_trees.h"
#include "security_fixture.h"
#include "shown_dialog.h"
#include "test_form.h"

namespace {

QRect Box(const TControl& C) { return QRect(C.Left, C.Top, C.Width, C.Height); }

// The smallest rectangle holding every pixel that differs between A and B.
QRect Difference(const QImage& A, const QImage& B) {
  QRect r;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x)
      if (A.pixel(x, y) != B.pixel(x, y)) r |= QRect(x, y, 1, 1);
  return r;
}

std::string Text(const QRect& R) {
  return std::to_string(R.x()) + "," + std::to_string(R.y()) + " " + std::to_string(R.width()) + "x" + std::to_string(R.height());
}

// Grabs the dialog into the artefacts and checks each control: its widget has the layout's box,
// and taking the widget away changes pixels inside that box only.
QImage CheckDrawnAtLayout(TQtFormView& View, const std::string& Artefact) {
  QApplication::processEvents();
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  const QImage shown = GrabKept(View, KEL_ARTEFACT_DIR, Artefact);
  EXPECT_EQ(shown.size(), QSize(View.Form().ClientWidth, View.Form().ClientHeight));
  for (TControl* c : View.Form().ControlList()) {
    QWidget* w = Widget<QWidget>(View, c->Name());
    if (w == nullptr) continue;
    EXPECT_EQ(w->geometry(), Box(*c)) << c->Name();
    auto* label = dynamic_cast<TLabel*>(c);
    if (!c->Visible || (label != nullptr && label->Caption.empty())) continue;  // nothing to see
    w->hide();
    const QImage without = View.grab().toImage();
    w->show();
    const QRect changed = Difference(shown, without);
    EXPECT_FALSE(changed.isEmpty()) << c->Name() << " draws nothing";
    EXPECT_TRUE(Box(*c).contains(changed)) << c->Name() << " draws at " << Text(changed) << " outside " << Text(Box(*c));
  }
  return shown;
}

// How many rows of the box hold a pixel darker than the background.
int InkRows(const QImage& Image, const QRect& Box) {
  int rows = 0;
  for (int y = Box.top(); y <= Box.bottom(); ++y)
    for (int x = Box.left(); x <= Box.right(); ++x)
      if (qGray(Image.pixel(x, y)) < 128) {
        ++rows;
        break;
      }
  return rows;
}

// Whether some pixel of the box has the tree's selection colour.
bool ShowsSelection(const QImage& Image, const QRect& Box, const QTreeWidget* Tree) {
  const QRgb highlight = Tree->palette().color(QPalette::Active, QPalette::Highlight).rgb();
  for (int y = Box.top(); y <= Box.bottom(); ++y)
    for (int x = Box.left(); x <= Box.right(); ++x)
      if (Image.pixel(x, y) == highlight) return true;
  return false;
}

QTreeWidgetItem* Item(QTreeWidget* Tree, const QString& Text) {
  const auto found = Tree->findItems(Text, Qt::MatchExactly | Qt::MatchRecursive);
  EXPECT_EQ(found.size(), 1) << Text.toStdString();
  return found.empty() ? nullptr : found.front();
}

TEST(Drawing, EveryControlKindIsDrawnAsItsLayoutSaysAndAnswersTheUser) {
  auto form = MakeForm<TDesktopTestForm>();
  TTreeNode* parent = form->tvTree->Items().Add(nullptr, "parent");
  parent->SetImageIndex(0);
  parent->SetSelectedIndex(1);
  form->tvTree->Items().AddChild(parent, "child");
  parent->Expand(false);
  WhileShown([&](TQtFormView& view) {
    const QImage shown = CheckDrawnAtLayout(view, "TDesktopTestForm");
    // The bitmap from the control's top-left corner, unscaled, cut off at the control's width.
    const QPoint image = Box(*form->imBanner).topLeft();
    EXPECT_EQ(QColor(shown.pixel(image)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(shown.pixel(image + QPoint(1, 1))), QColor(200, 30, 30));
    EXPECT_EQ(QColor(shown.pixel(image + QPoint(47, 10))), QColor(230, 200, 20));
    EXPECT_EQ(QColor(shown.pixel(image + QPoint(52, 10))), QColor(Qt::white));
    // The link in blue; the title in its 19-pixel font (capitals 13 rows high; the form's 11-pixel
    // font makes them 8).
    bool blue = false;
    const QRect link = Box(*form->lbLink);
    for (int y = link.top(); y <= link.bottom(); ++y)
      for (int x = link.left(); x <= link.right(); ++x)
        if (QColor c(shown.pixel(x, y)); c.blue() > 150 && c.red() < 100 && c.green() < 100) blue = true;
    EXPECT_TRUE(blue);
    EXPECT_GE(InkRows(shown, Box(*form->lbTitle)), 12);
    // The tree with its images and expansion.
    auto* tree = Widget<QTreeWidget>(view, "tvTree");
    EXPECT_FALSE(Item(tree, "parent")->icon(0).isNull());
    EXPECT_TRUE(Item(tree, "parent")->isExpanded());

    // The user's actions reach the model and its handlers.
    QTest::keyClicks(Widget<QLineEdit>(view, "edName"), "Bo");
    Widget<QRadioButton>(view, "rgKind_0")->click();
    tree->setCurrentItem(Item(tree, "child"));
    QTest::mouseClick(Widget<QWidget>(view, "lbLink"), Qt::LeftButton);
    Item(tree, "parent")->setExpanded(false);
    QApplication::processEvents();
    EXPECT_EQ(form->edName->Text(), "Bo");
    EXPECT_EQ(form->rgKind->ItemIndex(), 0);
    EXPECT_FALSE(parent->Expanded());
    EXPECT_EQ(form->Ran, (std::vector<std::string>{"edNameChange B", "edNameChange Bo", "rgKindClick 0",
                                                   "tvTreeChange child", "lbLinkClick"}));
    EXPECT_EQ(form->tvTree->Selected()->Text(), "child");
    // HideSelection: the selection shows only while the tree has the focus.
    tree->setCurrentItem(Item(tree, "parent"));
    tree->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(ShowsSelection(view.grab().toImage(), Box(*form->tvTree), tree));
    Widget<QLineEdit>(view, "edName")->setFocus();
    EXPECT_FALSE(ShowsSelection(view.grab().toImage(), Box(*form->tvTree), tree));
    // Enter clicks the default button, which ends the dialog with its modal result.
    QTest::keyClick(Widget<QLineEdit>(view, "edName"), Qt::Key_Return);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(form->tvTree->Selected(), parent);
}

TEST(Drawing, TheWindowsCloseBoxAnswersCancel) {
  auto form = MakeForm<TDesktopTestForm>();
  WhileShown([](TQtFormView& view) { view.close(); });
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST(Drawing, ThePermissionsDialogShowsTheTableAndAddsWhatTheUserTypes) {
  TSecurityFixture db({.Permissions = {{"SecurityAdmin"}, {"Reports"}, {"HideSalary", "edSalary,lbSalary", "TMainForm", 1}}});
  db.OpenAll();
  auto dialog = MakeForm<TfrmPermissionsDlg>();
  dialog->SetSecurityManager(db.Manager);
  WhileShown([&](TQtFormView& view) {
    auto* tree = Widget<QTreeWidget>(view, "tvPermissions");
    EXPECT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_FALSE(Item(tree, "HideSalary")->icon(0).isNull());
    CheckDrawnAtLayout(view, "TfrmPermissionsDlg");
    QTest::keyClicks(Widget<QLineEdit>(view, "edName"), "Audit");
    QTest::mouseClick(Widget<QPushButton>(view, "btAdd"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(tree->currentItem()->text(0), "Audit");
    GrabKept(view, KEL_ARTEFACT_DIR, "TfrmPermissionsDlg_added");
    QTest::mouseClick(Widget<QPushButton>(view, "btClose"), Qt::LeftButton);
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(db.Query("SELECT count(*) FROM permissions WHERE Permission = 'Audit'"), (std::vector<TTextRow>{{"1"}}));
}

TEST(Drawing, TheFormPolicyDialogShowsBothTreesAndTakesTheUsersEdits) {
  auto dialog = MakeForm<TfrmFormPolicy>();
  AddClassNode(*dialog, "TButton", 3, {"btSave"});
  AddClassNode(*dialog, "TLabel", 1, {"lbName"});
  TTreeNode* policy = AddPolicyNode(*dialog, "HideSalary", 1, {"edSalary"});
  dialog->tvComponents->FullExpand();
  dialog->tvPolicies->FullExpand();
  dialog->tvComponents->SetSelected(dialog->tvComponents->Items().GetFirstNode());
  WhileShown([&](TQtFormView& view) {
    const QImage shown = CheckDrawnAtLayout(view, "TfrmFormPolicy");
    auto* componentTree = Widget<QTreeWidget>(view, "tvComponents");
    EXPECT_TRUE(ShowsSelection(shown, Box(*dialog->tvComponents), componentTree));  // kept without the focus
    auto* policyTree = Widget<QTreeWidget>(view, "tvPolicies");
    EXPECT_EQ(componentTree->currentItem()->text(0), "TButton");
    EXPECT_FALSE(Item(policyTree, "edSalary")->icon(0).isNull());
    componentTree->setCurrentItem(Item(componentTree, "lbName"));
    policyTree->setCurrentItem(Item(policyTree, "HideSalary"));
    QTest::mouseClick(Widget<QPushButton>(view, "btAddComponent"), Qt::LeftButton);
    Widget<QRadioButton>(view, "rgPolicyType_3")->click();
    QApplication::processEvents();
    EXPECT_EQ(Item(policyTree, "HideSalary")->childCount(), 2);
    GrabKept(view, KEL_ARTEFACT_DIR, "TfrmFormPolicy_edited");
    QTest::mouseClick(Widget<QPushButton>(view, "btOK"), Qt::LeftButton);
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(policy->Count(), 2);
  EXPECT_EQ(policy->Item(1)->Text(), "lbName");
  EXPECT_EQ(policy->ImageIndex(), 3);

  // Escape clicks Cancel.
  WhileShown([](TQtFormView& view) { QTest::keyClick(&view, Qt::Key_Escape); });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

}  // namespace
