/*
 * Opens the About dialog in the running application as a user does, by clicking the home screen's
 * button, then checks its texts and actions, its accessibility tree and the way back from it. The
 * navigator's stack is the measure throughout: depth 1 is the home screen, 2 adds the dialog, 3
 * the licence page above it. A click can leave a transition running, so each one is settled before
 * routes, focus or pixels are read.
 */
#include <QAccessible>
#include <QLabel>

#include "app/app_constants.h"
#include "app_test_fixture.h"
#include "material/about/license_page.h"
#include "material/navigation/dialog_route.h"
#include "material/navigation/page_route.h"
#include "material/widgets/button.h"
#include "material/widgets/icon.h"

namespace zelvar_test {
namespace {

using testing_support::click;
using testing_support::settle;

class AboutDialogTest : public AppTest {
 protected:
  void SetUp() override { startApp(); }

  // Returns null when the top route is not a dialog, so callers assert the result before using it.
  // The check in here is an EXPECT because gtest's ASSERT macros work only in functions returning
  // void.
  material::DialogRoute* openDialog() {
    click(widget("aboutButton"));
    EXPECT_TRUE(settle(host.navigator()));
    return qobject_cast<material::DialogRoute*>(host.navigator().top());
  }

  // Lists the labels in the order of the object tree, not by their place on screen; the indexes 0
  // to 2 in the first test rely on that order.
  std::vector<QString> dialogTexts(QWidget* dialog) const {
    std::vector<QString> texts;
    for (auto* label : dialog->findChildren<QLabel*>()) texts.push_back(label->text());
    return texts;
  }

  // Reads the buttons from left to right whatever order they were created in. The pairs sort by x
  // within the dialog first, so "Close" at x 300 and "View licenses" at x 150 come out as View
  // licenses, Close.
  std::vector<QString> dialogButtons(QWidget* dialog) const {
    std::vector<std::pair<int, QString>> buttons;
    for (auto* b : dialog->findChildren<material::Button*>())
      buttons.emplace_back(b->mapTo(dialog, QPoint(0, 0)).x(), b->text());
    std::sort(buttons.begin(), buttons.end());
    std::vector<QString> labels;
    labels.reserve(buttons.size());
    for (auto& [x, label] : buttons) labels.push_back(label);
    return labels;
  }
};

TEST_F(AboutDialogTest, ShowsNameVersionAndNoticeWithItsTwoActions) {
  material::DialogRoute* route = openDialog();
  ASSERT_TRUE(route);
  EXPECT_EQ(host.navigator().depth(), 2);
  QWidget* dialog = route->dialog();
  const auto texts = dialogTexts(dialog);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Zelvar");
  EXPECT_EQ(texts[1], QString::fromUtf8(zelvar::appVersion));
  EXPECT_TRUE(texts[2].startsWith(QString(QChar(0x00A9)) + ' ')) << texts[2].toStdString();
  EXPECT_FALSE(texts[2].at(2).isSpace());
  EXPECT_EQ(dialogButtons(dialog), (std::vector<QString>{"View licenses", "Close"}));
  EXPECT_TRUE(dialog->findChildren<material::Icon*>().isEmpty());
  // Focus moved into the dialog.
  EXPECT_TRUE(route->isAncestorOf(QApplication::focusWidget()));
}

// Screen readers announce the surface as a dialog named after the application, with its texts
// and actions inside it.
TEST_F(AboutDialogTest, ScreenReadersSeeADialogNamedAfterTheApplication) {
  material::DialogRoute* route = openDialog();
  ASSERT_TRUE(route);
  QWidget* surface = route->findChild<QWidget*>("aboutDialogSurface");
  ASSERT_TRUE(surface);
  QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(surface);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->role(), QAccessible::Dialog);
  EXPECT_EQ(dialog->text(QAccessible::Name), "Zelvar");
  EXPECT_TRUE(dialog->state().modal);
  // The home screen behind it is out of the tree while it is open, and back once it closes.
  const auto reachable = [&](const char* name) {
    // The tree is collected anew on each call, so the same check serves while the dialog is open
    // and after it has closed.
    const auto objects = testing_support::accessibleObjects(host.content());
    return std::find(objects.begin(), objects.end(), widget(name)) != objects.end();
  };
  EXPECT_TRUE(reachable("closeButton"));
  EXPECT_FALSE(reachable("openPlatformButton"));
  EXPECT_FALSE(reachable("aboutButton"));
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(host.navigator().routeAt(0))->state().invisible);
  // Climbs from each button until it meets the dialog or runs out of parents; for a button outside
  // the dialog the climb ends at null and the comparison fails with the button's name.
  for (const char* name : {"closeButton", "viewLicensesButton"}) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget(name));
    ASSERT_TRUE(a) << name;
    while (a && a != dialog) a = a->parent();
    EXPECT_EQ(a, dialog) << name << " is not inside the dialog";
  }
  click(widget("closeButton"));
  ASSERT_TRUE(settle(host.navigator()));
  EXPECT_TRUE(reachable("openPlatformButton"));
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(host.navigator().routeAt(0))->state().invisible);
}

TEST_F(AboutDialogTest, CloseLeavesTheHomeScreenAsItWasAndItOpensAgain) {
  // Taken before the dialog opens. Focus is on the button when the second picture is grabbed, so
  // equality also means that the returned focus paints nothing extra, such as a focus ring.
  const QImage home = host.content()->grab().toImage();
  material::DialogRoute* route = openDialog();
  ASSERT_TRUE(route);
  click(route->findChild<QWidget*>("closeButton"));
  ASSERT_TRUE(settle(host.navigator()));
  EXPECT_EQ(host.navigator().depth(), 1);
  EXPECT_EQ(QApplication::focusWidget(), widget("aboutButton"));
  EXPECT_EQ(host.content()->grab().toImage(), home);
  // Opening again shows the same dialog.
  material::DialogRoute* again = openDialog();
  ASSERT_TRUE(again);
  EXPECT_EQ(dialogTexts(again->dialog()).size(), 3u);
}

TEST_F(AboutDialogTest, LicencePageOpensAboveTheDialogAndBackReturnsToIt) {
  material::DialogRoute* route = openDialog();
  ASSERT_TRUE(route);
  click(route->findChild<QWidget*>("viewLicensesButton"));
  ASSERT_TRUE(settle(host.navigator()));
  ASSERT_EQ(host.navigator().depth(), 3);
  // The same route object, so the dialog stays in the stack under the licence page instead of
  // being closed and rebuilt.
  EXPECT_EQ(host.navigator().routeAt(1), route);
  auto* page = host.navigator().top()->findChild<material::LicensePage*>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->findChild<QLabel*>("licensePageTitle")->text(), "Licenses");
  EXPECT_EQ(page->findChild<QLabel*>("licensePoweredBy")->text(), "Powered by Qt");
  EXPECT_EQ(page->findChild<QLabel*>("licenseAppName")->text(), "Zelvar");
  EXPECT_FALSE(page->packages().empty());

  click(page->findChild<QWidget*>("backButton"));
  ASSERT_TRUE(settle(host.navigator()));
  EXPECT_EQ(host.navigator().depth(), 2);
  EXPECT_EQ(host.navigator().top(), route);
  EXPECT_TRUE(route->isVisible());
  click(route->findChild<QWidget*>("closeButton"));
  ASSERT_TRUE(settle(host.navigator()));
  EXPECT_EQ(host.navigator().depth(), 1);
}

TEST_F(AboutDialogTest, ToolkitTextsAreUsEnglishWhateverTheSystemLanguage) {
  // This suite also runs under an Uzbek and Russian system language (see CMakeLists.txt).
  material::DialogRoute* route = openDialog();
  ASSERT_TRUE(route);
  EXPECT_EQ(dialogButtons(route->dialog()), (std::vector<QString>{"View licenses", "Close"}));
  // A default-constructed QLocale is the process-wide default, so this covers more than the words
  // on the buttons.
  EXPECT_EQ(QLocale(), QLocale(QLocale::English, QLocale::UnitedStates));
  click(route->findChild<QWidget*>("viewLicensesButton"));
  ASSERT_TRUE(settle(host.navigator()));
  EXPECT_EQ(host.navigator().top()->findChild<QLabel*>("licensePageTitle")->text(), "Licenses");
  EXPECT_EQ(host.content()->layoutDirection(), Qt::LeftToRight);
}

}  // namespace
}  // namespace zelvar_test
