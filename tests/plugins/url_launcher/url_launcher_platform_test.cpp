/*
 * Checks what the launcher interface does with launchers it must refuse and with requests that are
 * never answered, using two fakes that open nothing. Registration acts on one instance shared by
 * the whole process, and each registration tried here is meant to fail. The tests can therefore
 * run in any order and still find the built-in default in place, which expectDefaultLauncherFails
 * confirms after each refusal.
 */
#include "plugins/url_launcher/url_launcher_platform.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QtGlobal>

#include "plugins/plugin_registry.h"
#include "plugins/url_launcher/answer.h"

namespace {

using ::testing::HasSubstr;
using url_launcher::LaunchMode;
using url_launcher::UrlLauncherPlatform;

// Compared in full twice: with the exception's own text, and inside the console line that
// registerEach prints.
constexpr char refusedText[] =
    "The URL launcher implementation was not made for UrlLauncherPlatform "
    "(it must be built with UrlLauncherPlatform::token())";

// Claims to be a launcher, but with a token of its own.
class ForeignLauncher final : public UrlLauncherPlatform {
 public:
  // The token is static, so its address is already valid while the base class is being
  // constructed.
  ForeignLauncher() : UrlLauncherPlatform(&ownToken) {}
  // Answering true at once makes a wrongly accepted instance visible: expectDefaultLauncherFails
  // would get a value where it requires an error.
  async::Future<bool> canLaunch(const QString&) override { return async::makeReadyFuture(true); }
  async::Future<bool> launch(const QString&, LaunchMode) override { return async::makeReadyFuture(true); }

 private:
  static constexpr char ownToken = 0;
};

// A proper launcher whose system drops every request without a word.
class DroppingLauncher final : public UrlLauncherPlatform {
 public:
  DroppingLauncher() : UrlLauncherPlatform(token()) {}
  // The temporary promise dies at the end of this statement, leaving the caller with a future that
  // nobody can answer any more.
  async::Future<bool> canLaunch(const QString&) override { return async::Promise<bool>().future(); }
  async::Future<bool> launch(const QString&, LaunchMode) override { return async::Promise<bool>().future(); }
};

// Qt's diagnostic lines, collected while alive.
class CapturedMessages {
 public:
  // Lines left by an earlier instance are cleared, so a test sees only its own. The handler that
  // was active before is kept and put back by the destructor.
  CapturedMessages() : previous_(qInstallMessageHandler(&CapturedMessages::handle)) { lines().clear(); }
  ~CapturedMessages() { qInstallMessageHandler(previous_); }
  // Static because Qt's message handler is a plain function with no context argument, so handle()
  // has no object to store into.
  static std::vector<std::string>& lines() {
    static std::vector<std::string> collected;
    return collected;
  }

 private:
  static void handle(QtMsgType, const QMessageLogContext&, const QString& text) {
    lines().push_back(text.toStdString());
  }
  QtMessageHandler previous_;
};

// A failed ASSERT here leaves only this helper, not the test that called it.
void expectDefaultLauncherFails() {
  auto& launcher = UrlLauncherPlatform::instance();
  const auto canOpen = awaitAnswer(launcher.canLaunch("https://zelvar.uz"));
  const auto opened = awaitAnswer(launcher.launch("https://zelvar.uz", LaunchMode::externalApplication));
  for (const auto* answer : {&canOpen, &opened}) {
    // Guards the dereferences below, which need an error to be present.
    ASSERT_TRUE(answer->error.has_value());
    EXPECT_THAT(*answer->error, HasSubstr("No URL launcher implementation is registered"));
    EXPECT_THAT(*answer->error, HasSubstr("\"https://zelvar.uz\""));
  }
}

TEST(UrlLauncherRegistration, RefusesAnImplementationNotMadeForTheInterface) {
  try {
    UrlLauncherPlatform::setInstance(std::make_unique<ForeignLauncher>());
    ADD_FAILURE() << "a foreign implementation was accepted";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), refusedText);
  }
  // Null is refused with a specific exception type, separately from the token check above.
  EXPECT_THROW(UrlLauncherPlatform::setInstance(nullptr), std::invalid_argument);
  expectDefaultLauncherFails();
}

// As the generated registrant meets it: whatever the registration throws becomes one
// console line, and the built-in default keeps answering, with failures.
TEST(UrlLauncherRegistration, FailedRegistrationPrintsOneLineAndLeavesTheDefault) {
  struct Case {
    // A plain function pointer, which is why the lambdas below capture nothing and are converted
    // with a unary plus. The second one throws an int, which has no what(), so a fixed text is
    // expected in its place.
    void (*registerWith)();
    std::string thrownText;
  };
  const Case cases[] = {
      {+[] { UrlLauncherPlatform::setInstance(std::make_unique<ForeignLauncher>()); }, refusedText},
      {+[] { throw 42; }, "an exception of unknown type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thrownText);
    const plugins::PluginEntry entries[] = {{"url_launcher_linux", c.registerWith}};
    std::string console;
    // The sink appends, so a second line or stray output would break the exact comparison below.
    plugins::registerEach(entries, "plugins.json", [&console](std::string_view line) { console += line; });
    EXPECT_EQ(console, "`url_launcher_linux` threw an error: " + c.thrownText +
                           ". The app may not function as expected until you remove this plugin from "
                           "plugins.json\n");
    expectDefaultLauncherFails();
  }
}

// A run awaiting an answer that never comes ends with a failure: one diagnostic line, and
// the run's frame is gone.
TEST(UrlLauncherRun, DroppedRequestEndsTheRunWithAFailure) {
  DroppingLauncher launcher;
  EXPECT_EQ(awaitAnswer(launcher.canLaunch("https://zelvar.uz")).error,
            "the request was abandoned before it answered");

  // Installed after the direct check above, so it collects only what the coroutine run causes.
  CapturedMessages messages;
  auto alive = std::make_shared<int>(0);
  // The shared pointer is moved into the coroutine's parameter, which lives in its frame. Once the
  // frame is destroyed the weak pointer expires, and that is how the test sees the run end. The
  // launcher is passed by reference and has to outlive the run.
  std::weak_ptr<int> frame = alive;
  [](DroppingLauncher& l, std::shared_ptr<int>) -> async::Task {
    if (co_await l.canLaunch("https://zelvar.uz"))
      co_await l.launch("https://zelvar.uz", LaunchMode::externalApplication);
  }(launcher, std::move(alive));
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame.expired(); }, 10000)) << "the run never ended";
  EXPECT_THAT(CapturedMessages::lines(),
              ::testing::ElementsAre("Unhandled error: the request was abandoned before it answered"));
}

}  // namespace
