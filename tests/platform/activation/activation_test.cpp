/*
 * Follows a desktop launch token from one end to the other: which byte strings count as usable,
 * which entry of the platform data an activation request passes on, and what reaches the X root
 * window when a launch starts and ends. The first two tests compare values alone. The last two
 * need a running X server, because they read the announcements back over a second xcb connection.
 * That listener is created before the code under test sends, since the server delivers events just
 * to clients that have already selected them.
 */
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <qpa/qplatformnativeinterface.h>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "platform/activation/activation.h"
#include "platform/activation/application_service.h"
#include "platform/activation/token_check.h"
#include "support/startup_messages.h"

namespace {

// The size limit is inclusive: exactly maxTokenSize bytes pass and one more fails. The length 9
// given with "cut\0short" keeps the NUL inside the array, where the plain constructor would stop
// after "cut".
TEST(TokenCheckTest, TakesWhatDesktopsMakeAndDropsTheRest) {
  const std::pair<QByteArray, bool> cases[] = {
      {"gnome-shell-1234-host-firefox-3_TIME4242", true},
      {"host;1700000000;123456;1234_TIME4242", true},
      {"1d4c-dcb2-4b10-9bd8", true},
      {"with space and \"quote\"_TIME1", true},
      {QByteArray("o\xCC\x81zbek"), true},  // UTF-8
      {QByteArray(desktop::maxTokenSize, 'a'), true},
      {"", false},
      {QByteArray(desktop::maxTokenSize + 1, 'a'), false},
      {QByteArray(1 << 20, 'a'), false},
      {QByteArray("cut\0short", 9), false},
      {"new\nline", false},
      {"key SCREEN=0\r", false},
      {"tab\there", false},
      {"del\x7F", false},
      {QByteArray("c1\xC2\x85"), false},  // NEL
      {QByteArray("bad\xFF utf-8"), false},
      {QByteArray("\xC0\xAF"), false},  // overlong
  };
  // Printed as hex because several of the tokens hold control bytes or invalid UTF-8 that would
  // garble the failure message.
  for (const auto& [token, usable] : cases)
    EXPECT_EQ(desktop::isUsableToken(token), usable) << token.toHex().constData();
}

// A usable activation-token wins over desktop-startup-id, and an unusable one falls back to it.
// With neither usable, or with a value that is no string such as 42, the request still goes out,
// carrying an empty token.
TEST(ApplicationServiceTest, HandsOnOnlyAUsableToken) {
  // platform data | the token the window is activated with
  const std::pair<QVariantMap, QString> cases[] = {
      {{{"activation-token", "tok"}, {"desktop-startup-id", "id_TIME1"}}, "tok"},
      {{{"desktop-startup-id", "id_TIME1"}}, "id_TIME1"},
      {{{"activation-token", QString::fromUtf8("bad\0id", 6)}, {"desktop-startup-id", "id_TIME1"}},
       "id_TIME1"},
      {{{"desktop-startup-id", QString::fromUtf8("cut\0short_TIME1", 15)}}, ""},
      {{{"desktop-startup-id", QString(1 << 20, u'a')}}, ""},
      {{{"desktop-startup-id", "a\nSCREEN=1"}}, ""},
      {{{"activation-token", 42}}, ""},
      {{}, ""},
  };
  for (const auto& [data, expected] : cases) {
    zelvar::host::ApplicationService service;
    QSignalSpy requested(&service, &zelvar::host::ApplicationService::activationRequested);
    service.Activate(data);
    // Checked without turning the event loop, so the signal has to be emitted inside Activate().
    // The assertion also guards front() below, which needs a non-empty list.
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested.front().front().toString(), expected);
  }
}

// The startup-notification messages on the X server's root window, as the window manager reads
// them: from a connection of the test's own.
class StartupMessages {
 public:
  // The reader is given connection_, so that member must stay declared before reader_: members are
  // initialised in declaration order.
  StartupMessages() : connection_(xcb_connect(nullptr, nullptr)), reader_(connection_) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Checked: the server applies the mask before the test goes on to send anything.
    std::free(xcb_request_check(  // NOLINT(cppcoreguidelines-no-malloc)
        connection_,
        xcb_change_window_attributes_checked(connection_, screen->root, XCB_CW_EVENT_MASK, &mask)));
  }
  ~StartupMessages() { xcb_disconnect(connection_); }
  StartupMessages(const StartupMessages&) = delete;
  StartupMessages& operator=(const StartupMessages&) = delete;

  // Waits for the next whole message.
  std::optional<QByteArray> next() {
    // Stays empty if no whole message arrives within five seconds, which callers see as nullopt.
    std::optional<QByteArray> message;
    static_cast<void>(QTest::qWaitFor(
        [&] {
          // Takes everything already queued before looking for a result. Events may complete no
          // message or several; surplus ones wait in reader_.messages for the next call. xcb
          // leaves freeing each event to the caller.
          while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            reader_.take(event);
            std::free(event);  // NOLINT(cppcoreguidelines-no-malloc)
          }
          std::vector<std::string>& done = reader_.messages;
          if (done.empty()) return false;
          message = QByteArray::fromStdString(done.front());
          done.erase(done.begin());
          return true;
        },
        5000));
    return message;
  }

 private:
  xcb_connection_t* connection_;
  testing_support::StartupMessageReader reader_;
};

// Qt's time of the last user action, as an input event would set it.
void setUserTime(QWindow& window, std::uint32_t time) {
  using SetTime = void (*)(QScreen*, std::uint32_t);
  // The lookup returns a generic function pointer, which has to be cast back to the real signature
  // before it can be called.
  auto set = reinterpret_cast<SetTime>(reinterpret_cast<void (*)()>(
      QGuiApplication::platformNativeInterface()->nativeResourceFunctionForScreen("setappusertime")));
  ASSERT_NE(set, nullptr);
  set(window.screen(), time);
}

TEST(LaunchFeedbackTest, EndsFromWhatWasKeptOnceTheWindowHasGone) {
  StartupMessages messages;
  auto window = std::make_unique<QWindow>();
  window->resize(200, 100);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  setUserTime(*window, 4242);

  std::optional<desktop::LaunchToken> token;
  desktop::requestLaunchToken(QStringLiteral("https://example.uz/"),
                              [&token](desktop::LaunchToken t) { token = std::move(t); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return token.has_value(); }, 5000));
  ASSERT_EQ(token->kind, desktop::LaunchToken::Kind::x11);
  // The suffix comes from the user time set above: 4242 gives "_TIME4242".
  EXPECT_TRUE(token->value.endsWith("_TIME4242"));
  const std::optional<QByteArray> announced = messages.next();
  ASSERT_TRUE(announced);
  EXPECT_TRUE(announced->startsWith("new: ID=\"" + token->value + "\"")) << announced->constData();

  // Closed before the launch ended (Ctrl+W, say): no window is left to send from.
  window.reset();
  desktop::endLaunch(*token);
  // Should nothing arrive, value_or turns the timeout into a readable mismatch against "none"
  // instead of reading an empty optional.
  EXPECT_EQ(messages.next().value_or("none").toStdString(),
            ("remove: ID=\"" + token->value + "\"").toStdString());
}

TEST(OwnLaunchTest, AnIdQtWouldMisquoteIsEndedHereQuotedAndTakenFromQt) {
  StartupMessages messages;
  // As the desktop would have set it for this start.
  const QByteArray id = "launcher-1 \"two\" \\three_TIME77";
  qputenv("DESKTOP_STARTUP_ID", id);
  // The newline makes this token unusable, so it must come out empty below, yet its variable must
  // still be removed from the environment.
  qputenv("XDG_ACTIVATION_TOKEN", "bad\ntoken");
  const desktop::OwnLaunch& own = desktop::ownLaunch();
  EXPECT_EQ(own.startupId, id);
  EXPECT_TRUE(own.startupEndedHere);
  EXPECT_TRUE(own.activationToken.isEmpty());
  EXPECT_FALSE(qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID"));
  EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
  // In the expected message the id stands in quotes, with a backslash before each quote and
  // backslash of its own: "two" becomes \"two\" and \three becomes \\three.
  desktop::endOwnStartup();
  EXPECT_EQ(messages.next().value_or("none").toStdString(),
            R"(remove: ID="launcher-1 \"two\" \\three_TIME77")");
}

}  // namespace
