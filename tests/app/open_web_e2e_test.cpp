// The real program, its real plug-in registration and the desktop's real launcher, in a
// throw-away desktop session. The session must be set up before Qt and GIO read the
// environment, so this suite has its own main, run once per scenario:
//   --scenario=browser         a fake default browser records what it is asked to open
//   --scenario=no-handler      no application opens web addresses
//   --scenario=x11             the browser, on an X server, pressed with a real X click
#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstring>
#include <iostream>
#include <regex>
#include <sstream>
#include <string_view>
#include <vector>

#include <qpa/qplatformnativeinterface.h>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QProcess>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/app_constants.h"
#include "app_test_fixture.h"
#include "platform/activation/activation.h"
#include "plugins/generated_plugin_registrant.h"
#include "support/desktop_sandbox.h"

namespace zelvar_test {
namespace {

const DesktopSandbox* theSandbox = nullptr;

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
  QTest::qWait(300);  // a second, unwanted launch would show up here
  EXPECT_EQ(theSandbox->recorded(), std::string(zelvar::platformUrl) + "\n");
  // No display, so no desktop to vouch for the launch: the address opens without a credential.
  EXPECT_EQ(theSandbox->launchEnvironment(), "XDG_ACTIVATION_TOKEN=\nDESKTOP_STARTUP_ID=\n");
  EXPECT_EQ(host.navigator().depth(), 1);
}

TEST_F(OpenWebEndToEndTest, NoHandlerPressOpensNothingAndTheAppCarriesOn) {
  press();
  press();
  QTest::qWait(500);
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
  StartupMessages() {
    auto* connection = static_cast<xcb_connection_t*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("connection"));
    begin_ = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    more_ = atom(connection, "_NET_STARTUP_INFO");
    qApp->installNativeEventFilter(this);
  }
  ~StartupMessages() override { qApp->removeNativeEventFilter(this); }
  StartupMessages(const StartupMessages&) = delete;
  StartupMessages& operator=(const StartupMessages&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (type != "xcb_generic_event_t" || (event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->type == begin_)
      partial_.clear();
    else if (client->type != more_)
      return false;
    const auto* bytes = reinterpret_cast<const char*>(client->data.data8);
    const auto* end = static_cast<const char*>(std::memchr(bytes, '\0', 20));
    partial_.append(bytes, end ? end - bytes : 20);
    if (end) messages.push_back(std::exchange(partial_, {}));
    return false;
  }

  std::vector<std::string> messages;

 private:
  static xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : 0;
    std::free(reply);  // NOLINT(cppcoreguidelines-no-malloc): xcb's replies are malloc'ed
    return atom;
  }

  xcb_atom_t begin_ = 0;
  xcb_atom_t more_ = 0;
  std::string partial_;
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
  ASSERT_TRUE(QTest::qWaitFor([&] { return !startup.messages.empty(); }, 10000));
  EXPECT_THAT(startup.messages,
              ::testing::ElementsAre(::testing::StartsWith("new: ID=\"" + id[1].str() + "\" ")));
  const auto bound = std::chrono::milliseconds(desktop::launchFeedbackBound).count();
  ASSERT_TRUE(QTest::qWaitFor([&] { return startup.messages.size() > 1; }, static_cast<int>(bound) + 10000));
  QTest::qWait(300);  // a second "remove:" would show up here
  EXPECT_THAT(startup.messages,
              ::testing::ElementsAre(::testing::StartsWith("new: ID=\"" + id[1].str() + "\" "),
                                     "remove: ID=\"" + id[1].str() + "\""));
  EXPECT_TRUE(QTest::qWaitFor(
      [] { return qApp->findChildren<QObject*>("url_launcher.pending_launch").isEmpty(); }, 10000));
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
