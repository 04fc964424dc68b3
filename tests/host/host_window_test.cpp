#include <gtest/gtest.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/app_constants.h"
#include "app/main.h"
#include "host/host_window.h"
#include "material/navigation/navigator.h"
#include "material/shell/binding.h"
#include "material/shell/shell_view.h"
#include "support/test_host.h"

namespace {

using zelvar::host::HostWindow;

// On a real X server: the host's window receives the shell, its label and the overlay
// style, and reports its first frame once the content has been drawn.
TEST(HostWindowTest, ShowsTheShellWithItsLabelAndReportsTheFirstFrame) {
  HostWindow window;
  QSignalSpy firstFrame(&window, &HostWindow::firstFrameDrawn);
  zelvar::main();
  material::Binding::ensureInitialized().setHost(&window);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(firstFrame.count(), 0);

  ASSERT_TRUE(firstFrame.wait(5000));
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), "Zelvar");
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Zelvar");
  // Screen readers meet a frame named by the title, not an anonymous filler.
  QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(&window);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->role(), QAccessible::Window);
  EXPECT_EQ(frame->text(QAccessible::Name), "Zelvar");
  EXPECT_EQ(window.labelColor().rgba(), 0xFF4A5C92u);
  ASSERT_TRUE(window.overlayStyle().has_value());
  EXPECT_EQ(window.overlayStyle()->statusBarColor, QColor::fromRgba(zelvar::brandColor));
  EXPECT_EQ(window.size(), QSize(800, 600));
  EXPECT_LE(window.minimumWidth(), 400);
  // Later frames, and what they queue, bring no second report.
  window.repaint();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(firstFrame.count(), 1);
}

enum class Screen { home, aboutDialog, licensePage };

struct Case {
  const char* name;
  Screen screen;
  Qt::Key key;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class HostShortcutTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    QSignalSpy firstFrame(&window, &HostWindow::firstFrameDrawn);
    material::Binding::ensureInitialized().setHost(&window);
    zelvar::main();
    ASSERT_TRUE(firstFrame.wait(5000));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  void TearDown() override { material::Binding::ensureInitialized().setHost(nullptr); }

  material::Navigator& navigator() { return window.findChild<material::ShellView*>()->navigator(); }
  void press(const char* button) {
    auto* widget = window.findChild<QWidget*>(button);
    ASSERT_NE(widget, nullptr) << button;
    testing_support::click(widget);
    ASSERT_TRUE(testing_support::settle(navigator()));
  }
  void open(Screen screen) {
    if (screen == Screen::home) return;
    press("aboutButton");
    if (screen == Screen::licensePage) press("viewLicensesButton");
  }

  HostWindow window;
};

// From every screen, to whatever has the keyboard: Ctrl+Q ends the event loop with status 0,
// Ctrl+W closes the window (and with it the program, again with status 0).
TEST_P(HostShortcutTest, EndsTheProgramWithStatusZero) {
  const Case& c = GetParam();
  open(c.screen);
  const int depth = navigator().depth();
  EXPECT_EQ(depth, 1 + static_cast<int>(c.screen));
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
  QTimer::singleShot(0, target, [target, &c] { QTest::keyClick(target, c.key, Qt::ControlModifier); });
  // Only reached when the shortcut did nothing; it goes with the test case, so that it cannot
  // end a later case's event loop.
  QObject guard;
  QTimer::singleShot(30000, &guard, [] { QCoreApplication::exit(99); });
  EXPECT_EQ(QApplication::exec(), 0);
  if (c.key == Qt::Key_W) {
    EXPECT_FALSE(window.isVisible());
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, HostShortcutTest,
                         ::testing::Values(Case{"QuitFromHome", Screen::home, Qt::Key_Q},
                                           Case{"QuitFromAboutDialog", Screen::aboutDialog, Qt::Key_Q},
                                           Case{"QuitFromLicensePage", Screen::licensePage, Qt::Key_Q},
                                           Case{"CloseFromHome", Screen::home, Qt::Key_W},
                                           Case{"CloseFromAboutDialog", Screen::aboutDialog, Qt::Key_W},
                                           Case{"CloseFromLicensePage", Screen::licensePage, Qt::Key_W}),
                         [](const ::testing::TestParamInfo<Case>& test) {
                           return std::string(test.param.name);
                         });

}  // namespace
