// The About box and the form-policy dialog as the editors show them: real Qt dialogs on Qt's
// offscreen platform through the default modal runner, grabbed while shown (the images are kept
// under artefacts/design in the build folder), then closed with their own buttons.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "design/uIWAboutKELSecurity.h"
#include "design/uIWFormPolicyDesignerProp.h"
#include "form_policy_fixture.h"
#include "shown_dialog.h"

namespace {
QImage Grab(TQtFormView& View, const std::string& Artefact) {
  QApplication::processEvents();
  return GrabKept(View, KEL_ARTEFACT_DIR, Artefact);
}

// The About box as the Version property's editor opens it.
class AboutBox : public ::testing::Test {
 protected:
  TComponent root{nullptr};
  TDesigner designer{&root};
  TkelFormPolicy policy{&root};
  TVersionEditor editor{designer, {&policy}, *GetPropInfo(policy, "Version")};
};

TEST_F(AboutBox, ShowsItsTitleWithTheVersionAndItsBannerAndClosesWithOk) {
  bool shown = false;
  WhileShown([&](TQtFormView& view) {
    shown = true;
    const QImage image = Grab(view, "TfrmAboutKelUtilities");
    EXPECT_EQ(image.size(), QSize(387, 272));
    EXPECT_EQ(view.windowTitle(), "About the Quelvo Security System");
    EXPECT_EQ(Widget<QLabel>(view, "labTitle")->text(), "Quelvo IntraWeb Security System 2.4.0.0");
    // The banner from Image1's top-left corner (8, 0), unscaled: its blue band and yellow rule,
    // cut off at the control's width where the white background shows again.
    EXPECT_EQ(QColor(image.pixel(8 + 2, 2)), QColor(40, 90, 180));
    EXPECT_EQ(QColor(image.pixel(8 + 200, 60)), QColor(230, 180, 40));
    EXPECT_EQ(QColor(image.pixel(8 + 370, 2)), QColor(40, 90, 180));
    EXPECT_EQ(QColor(image.pixel(8 + 371, 2)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(4, 2)), QColor(Qt::white));
    QTest::mouseClick(Widget<QPushButton>(view, "btnOK"), Qt::LeftButton);
  });
  editor.Edit();
  EXPECT_TRUE(shown);
}

// Every text of the About box shows whole in its box, in the font the layout names (MS Sans Serif,
// whose clone is served with the platform), on a machine that has no such font of its own.
TEST_F(AboutBox, ShowsEveryTextWholeInItsLayoutsFont) {
  bool shown = false;
  WhileShown([&](TQtFormView& view) {
    shown = true;
    Grab(view, "TfrmAboutKelUtilities_texts");
    const QList<QLabel*> labels = view.findChildren<QLabel*>();
    ASSERT_FALSE(labels.empty());
    for (const QLabel* label : labels) {
      if (label->text().isEmpty()) continue;
      const std::string name = label->objectName().toStdString();
      EXPECT_LE(label->sizeHint().width(), label->width()) << name << ": \"" << label->text().toStdString() << "\" is cut";
      EXPECT_LE(label->sizeHint().height(), label->height()) << name;
      EXPECT_LE(label->geometry().right(), view.width() - 1) << name << " reaches past the dialog";
      if (name != "labTitle") {
        EXPECT_EQ(QFontInfo(label->font()).family().toStdString(), "MS Sans Serif") << name;
      }
    }
    QTest::mouseClick(Widget<QPushButton>(view, "btnOK"), Qt::LeftButton);
  });
  editor.Edit();
  EXPECT_TRUE(shown);
}

TEST_F(AboutBox, EndsWithEnterAndTheCloseBoxAsWithOk) {
  const std::function<void(TQtFormView&)> ways[] = {
      [](TQtFormView& view) { QTest::keyClick(&view, Qt::Key_Return); },
      [](TQtFormView& view) { view.close(); },
  };
  for (const auto& way : ways) {
    bool shown = false;
    WhileShown([&](TQtFormView& view) {
      shown = true;
      way(view);
    });
    editor.Edit();
    EXPECT_TRUE(shown);
  }
}

TEST(DesignDrawing, TheFormPolicyDialogShowsTheTreesAsThePropertyEditorFilledThem) {
  TFormPolicyFixture f({.Permissions = {{"CanEdit", "Label1,Gone,Button1", "frmOrders", 1}}});
  TkelIWFormPolicyProperty editor(f.Designer, {f.FormPolicy1}, *GetPropInfo(*f.FormPolicy1, "Policies"));
  bool shown = false;
  WhileShown([&](TQtFormView& view) {
    shown = true;
    Grab(view, "TfrmFormPolicy_from_editor");
    auto* components = Widget<QTreeWidget>(view, "tvComponents");
    ASSERT_EQ(components->topLevelItemCount(), 3);
    EXPECT_EQ(components->topLevelItem(0)->text(0), "TButton");
    EXPECT_EQ(components->topLevelItem(1)->text(0), "TLabel");
    EXPECT_EQ(components->topLevelItem(1)->childCount(), 2);
    EXPECT_TRUE(components->topLevelItem(1)->isExpanded());
    EXPECT_EQ(components->currentItem()->text(0), "TLabel");
    auto* policies = Widget<QTreeWidget>(view, "tvPolicies");
    ASSERT_EQ(policies->topLevelItemCount(), 1);
    EXPECT_EQ(policies->topLevelItem(0)->text(0), "CanEdit");
    EXPECT_EQ(policies->topLevelItem(0)->childCount(), 2);
    EXPECT_FALSE(policies->topLevelItem(0)->icon(0).isNull());
    QTest::mouseClick(Widget<QPushButton>(view, "btOK"), Qt::LeftButton);
  });
  editor.Edit();
  EXPECT_TRUE(shown);
  EXPECT_EQ(f.StoredPolicies("frmOrders"), std::vector<std::string>{"CanEdit|Label1,Button1|1"});
}
}  // namespace
