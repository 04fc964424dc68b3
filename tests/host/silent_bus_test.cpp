// The real host and program on a session bus that takes connections and never answers (a hung
// bus daemon, a stale address), on a real X server. The sandbox must be entered before Qt starts,
// so this suite has its own main. A watchdog ends the process if start-up hangs after all.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/app_constants.h"
#include "host/host_application.h"
#include "host/host_window.h"
#include "material/navigation/navigator.h"
#include "material/shell/shell_view.h"
#include "support/desktop_sandbox.h"
#include "support/test_host.h"

namespace {

using zelvar::host::HostWindow;
using zelvar::host::runHost;
using Clock = std::chrono::steady_clock;

const DesktopSandbox* theSandbox = nullptr;
char programName[] = "zelvar";

// The bus's silence costs the start a quarter of a second; D-Bus's own timeout would be 25 s.
// The bound lies far between, so that a loaded machine does not fail it.
TEST(SilentBusTest, WindowShowsBeforeTheBusWouldTimeOutAndBothButtonsWork) {
  const auto started = Clock::now();
  int argc = 1;
  char* argv[] = {programName, nullptr};
  bool checked = false;
  const int status = runHost(argc, argv, [&](HostWindow& window) {
    QObject::connect(&window, &HostWindow::firstFrameDrawn, &window, [&] {
      EXPECT_LT(Clock::now() - started, std::chrono::seconds(12));
      auto& navigator = window.findChild<material::ShellView*>()->navigator();

      testing_support::click(window.findChild<QWidget*>("openPlatformButton"));
      EXPECT_TRUE(QTest::qWaitFor([] { return !theSandbox->recorded().empty(); }, 10000));
      EXPECT_EQ(theSandbox->recorded(), std::string(zelvar::platformUrl) + "\n");

      // The window still answers: the press did not leave the UI thread in a call to the
      // silent bus, which would hold it for D-Bus's 25 s.
      const auto before = Clock::now();
      bool ticked = false;
      QTimer::singleShot(10, &window, [&ticked] { ticked = true; });
      EXPECT_TRUE(QTest::qWaitFor([&ticked] { return ticked; }, 10000));
      EXPECT_LT(Clock::now() - before, std::chrono::seconds(12));

      testing_support::click(window.findChild<QWidget*>("aboutButton"));
      EXPECT_TRUE(testing_support::settle(navigator));
      EXPECT_EQ(navigator.depth(), 2);
      checked = true;
      QCoreApplication::exit(0);
    });
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(checked) << "the first frame never came";
  EXPECT_EQ(theSandbox->tripwire(), "") << "a fallback browser command ran";
}

}  // namespace

int main(int argc, char** argv) {
  // The sandbox hides the display; this test needs the real X server it was given.
  const QByteArray display = qgetenv("DISPLAY");
  DesktopSandbox desktop({.browser = true, .silentBus = true});
  desktop.enter();
  qputenv("DISPLAY", display);
  theSandbox = &desktop;
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::seconds(60));
    std::fputs("silent_bus_test: start-up hung for 60 s\n", stderr);
    std::_Exit(3);
  }).detach();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
