#include <gtest/gtest.h>

#include <QTest>

#include "material/navigation/dialog_route.h"
#include "material/navigation/navigator.h"
#include "material/navigation/page_route.h"
#include "material/widgets/button.h"

namespace {

// A bare page stack in a window: a home page and dialogs that hold one button each.
class NavigatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    theme.dialogs.transitionMs = 40;
    window.resize(400, 300);
    navigator.resize(window.size());
    navigator.push(new material::PageRoute(navigator, button("home"), false), 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  std::unique_ptr<QWidget> button(const QString& name) {
    return std::make_unique<material::Button>(
        material::BuildContext(theme, &navigator),
        material::Button::Options{
            .label = name, .onPressed = [this, name] { pressed.push_back(name); }, .objectName = name});
  }
  void pushDialog(const QString& name) {
    navigator.push(new material::DialogRoute(navigator, button(name)), theme.dialogs.transitionMs);
  }
  bool waitUntilIn() {
    return QTest::qWaitFor([&] { return !navigator.top()->graphicsEffect(); }, 10000);
  }
  qsizetype routes() const {
    return navigator.findChildren<material::Route*>(Qt::FindDirectChildrenOnly).size();
  }
  material::Button* find(const QString& name) const { return navigator.findChild<material::Button*>(name); }

  material::Theme theme = material::Theme::fromSeed(0xFF0B63F6, "Sora");
  QWidget window;  // the navigator's parent, declared first so that it outlives it
  material::Navigator navigator{theme, &window};
  std::vector<QString> pressed;
};

TEST_F(NavigatorTest, AVisitStartedWhileTheLastOneFadesOutEndsThatFadeFirst) {
  for (int i = 0; i < 10; ++i) {
    pushDialog("dialog");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(routes(), 2) << "routes pile up after " << i << " visits";
    ASSERT_TRUE(waitUntilIn());
    navigator.pop();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return routes() == 1; }, 10000));
}

TEST_F(NavigatorTest, ControlsOfACoveredOrLeavingRouteTakeNoInput) {
  find("home")->setFocus();
  pushDialog("first");
  material::Button* first = find("first");
  EXPECT_EQ(QApplication::focusWidget(), first);
  ASSERT_TRUE(waitUntilIn());

  // Under the dialog, the home page's button does nothing, even when clicked from code.
  find("home")->click();
  EXPECT_TRUE(pressed.empty());
  // The dialog leaves: its own button and the keys meant for it do nothing.
  navigator.pop();
  first->click();
  EXPECT_TRUE(pressed.empty());
  EXPECT_EQ(QApplication::focusWidget(), navigator.findChild<material::DialogRoute*>());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(pressed.empty());

  // Once it has gone, focus is back on the home page's button, which answers again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return routes() == 1; }, 10000));
  EXPECT_EQ(QApplication::focusWidget(), find("home"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(pressed, std::vector<QString>{"home"});
}

}  // namespace
