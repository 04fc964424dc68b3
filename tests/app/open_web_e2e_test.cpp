// The real program, its real plug-in registration and the desktop's real launcher, in a
// throw-away desktop session. The session must be set up before Qt and GIO read the
// environment, so this suite has its own main, run once per scenario:
//   --scenario=browser         a fake default browser records what it is asked to open
//   --scenario=no-handler      no application opens web addresses
//   --scenario=x11             the browser, on an X server, pressed with a real X click
#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <string_view>
#include <vector>

#include <qpa/qplatformnativeinterface.h>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QProcess>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/app_constants.h"
#include "app_test_fixture.h"
#include "platform/activation/activation.h"
#include "plugins/generated_plugin_registrant.h"
#include "support/desktop_sandbox.h"
#include "support/startup_messages.h"

namespace zelvar_test {
namespace {

const DesktopSandbox* theSandbox = nullptr;

// Waits until every request the presses made has been answered (or has ended) and every program
// they started has ended: a second launch, or a fallback, would be on record then. Answers travel
// as posted work, and QTest deletes an ended request ahead of it, so that holds only once it still
// does after the work already posted has run.
bool launchesSettle() {
  const auto settled = [] {
    return qApp->findChildren<QObject*>("url_launcher.pending_launch").isEmpty() &&
           !theSandbox->programRunning();
  };
  for (;;) {
    if (!QTest::qWaitFor(settled, 10000)) return false;
    auto turned = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        qApp, [turned] { *turned = true; }, Qt::QueuedConnection);
    if (!QTest::qWaitFor([turned] { return *turned; }, 10000)) return false;
    if (settled()) return true;
  }
}

class OpenWebEndToEndTest : public AppTest {
 protected:
  void SetUp() override { startApp(); }
  void TearDown() override {
    EXPECT_EQ(theSandbox->tripwire(), "") << "a fallback browser command ran";
    AppTest::TearDown();
  }
  void press() { testing_support::click(widget("openPlatformButton")); }
};

TEST_F(OpenWebEndToEndTest, BrowserPressOpensThePlatformAddressOnce) {
  press();
  ASSERT_TRUE(QTest::qWaitFor([] { return !theSandbox->recorded().empty(); }, 10000));
  ASSERT_TRUE(launchesSettle());
  EXPECT_EQ(theSandbox->recorded(), std::string(zelvar::platformUrl) + "\n");
  // No display, so no desktop to vouch for the launch: the address opens without a credential.
  EXPECT_EQ(theSandbox->launchEnvironment(), "XDG_ACTIVATION_TOKEN=\nDESKTOP_STARTUP_ID=\n");
  EXPECT_EQ(host.navigator().depth(), 1);
}

TEST_F(OpenWebEndToEndTest, NoHandlerPressOpensNothingAndTheAppCarriesOn) {
  press();
  press();
  ASSERT_FALSE(qApp->findChildren<QObject*>("url_launcher.pending_launch").isEmpty());
  ASSERT_TRUE(launchesSettle());
  EXPECT_EQ(theSandbox->recorded(), "");
  // Still alive and answering input.
  testing_support::click(widget("aboutButton"));
  ASSERT_TRUE(testing_support::settle(host.navigator()));
  EXPECT_EQ(host.navigator().depth(), 2);
}

// The startup-notification messages any client sends to the root window, put together
// from their twenty-byte pieces.
class StartupMessages final : public QAbstractNativeEventFilter {
 public:
  StartupMessages()
      : connection_(static_cast<xcb_connection_t*>(
            QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("connection"))),
        reader_(connection_),
        barrier_(testing_support::internAtom(connection_, "ZELVAR_TEST_BARRIER")) {
    qApp->installNativeEventFilter(this);
  }
  ~StartupMessages() override { qApp->removeNativeEventFilter(this); }
  StartupMessages(const StartupMessages&) = delete;
  StartupMessages& operator=(const StartupMessages&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
        static_cast<const xcb_client_message_event_t*>(message)->type == barrier_) {
      barrierSeen_ = true;
      return true;
    }
    reader_.take(event);
    return false;
  }

  // Sends a message of its own to the root window, on the connection the program's messages go
  // out on, and waits for it: the server delivers them in order, so every message sent before
  // has arrived.
  bool barrier() {
    barrierSeen_ = false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = screen->root;
    event.type = barrier_;
    xcb_send_event(connection_, 0, screen->root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
    return QTest::qWaitFor([this] { return barrierSeen_; }, 10000);
  }

  // The startup-notification messages so far, oldest first.
  const std::vector<std::string>& messages() const { return reader_.messages; }

 private:
  xcb_connection_t* connection_;
  testing_support::StartupMessageReader reader_;
  xcb_atom_t barrier_;
  bool barrierSeen_ = false;
};

class OpenWebOnX11Test : public OpenWebEndToEndTest {
 protected:
  // A real click through the X server, so that the press carries the server's time.
  void pressOnTheServer() {
    QWidget* button = widget("openPlatformButton");
    const QPoint at = button->mapToGlobal(button->rect().center());
    QProcess xdotool;
    xdotool.start("xdotool",
                  {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    ASSERT_TRUE(xdotool.waitForFinished(10000));
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
  }

  StartupMessages startup;
};

TEST_F(OpenWebOnX11Test, X11BrowserIsHandedAStartupIdWithTheClickTime) {
  pressOnTheServer();
  ASSERT_TRUE(QTest::qWaitFor([] { return !theSandbox->recorded().empty(); }, 10000));
  EXPECT_EQ(theSandbox->recorded(), std::string(zelvar::platformUrl) + "\n");
  std::smatch id;
  const std::string environment = theSandbox->launchEnvironment();
  ASSERT_TRUE(std::regex_match(
      environment, id, std::regex("XDG_ACTIVATION_TOKEN=\nDESKTOP_STARTUP_ID=(\\S+_TIME[1-9][0-9]*)\n")))
      << environment;
  // The window manager heard of the launch before it happened. The fake browser, like one that
  // hands the address to its running instance, never ends the launch: Zelvar does, within its
  // bound, and only then.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !startup.messages().empty(); }, 10000));
  EXPECT_THAT(startup.messages(),
              ::testing::ElementsAre(::testing::StartsWith("new: ID=\"" + id[1].str() + "\" ")));
  const auto bound = std::chrono::milliseconds(desktop::launchFeedbackBound).count();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return startup.messages().size() > 1; }, static_cast<int>(bound) + 10000));
  // Nothing of the launch is left to end, and whatever was sent before the barrier has arrived.
  ASSERT_TRUE(launchesSettle());
  const QObject* launches = qApp->findChild<QObject*>("desktop.x11_launches");
  ASSERT_NE(launches, nullptr);
  EXPECT_TRUE(launches->findChildren<QTimer*>().isEmpty());
  ASSERT_TRUE(startup.barrier());
  EXPECT_THAT(startup.messages(),
              ::testing::ElementsAre(::testing::StartsWith("new: ID=\"" + id[1].str() + "\" "),
                                     "remove: ID=\"" + id[1].str() + "\""));
}

}  // namespace
}  // namespace zelvar_test

int main(int argc, char** argv) {
  std::string_view scenario = "browser";
  for (int i = 1; i < argc; ++i)
    if (std::string_view arg(argv[i]); arg.starts_with("--scenario=")) scenario = arg.substr(11);
  struct Scenario {
    std::string_view name;
    bool browser;
    bool x11;
    const char* tests;
  };
  constexpr std::array scenarios{
      Scenario{"browser", true, false, "OpenWebEndToEndTest.Browser*"},
      Scenario{"no-handler", false, false, "OpenWebEndToEndTest.NoHandler*"},
      Scenario{"x11", true, true, "OpenWebOnX11Test.X11Browser*"},
  };
  const auto* chosen =
      std::find_if(scenarios.begin(), scenarios.end(), [&](auto& s) { return s.name == scenario; });
  if (chosen == scenarios.end()) {
    std::cerr << "unknown scenario " << scenario << '\n';
    return 2;
  }
  DesktopSandbox desktop({.browser = chosen->browser, .keepDisplay = chosen->x11});
  desktop.enter();
  zelvar_test::theSandbox = &desktop;

  QApplication app(argc, argv);
  // As the host does: the plug-ins first, from the generated registrant.
  std::ostringstream console;
  std::streambuf* saved = std::cout.rdbuf(console.rdbuf());
  registerPlugins();
  std::cout.rdbuf(saved);
  if (!console.str().empty()) {
    std::cerr << "registration failed: " << console.str();
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(filter, chosen->tests);
  return RUN_ALL_TESTS();
}
