// End to end through GIO, in a sandboxed desktop session. The environment must be in place
// before Qt and GIO first read it, so this suite has its own main, run once per scenario:
//   --scenario=browser         a fake default browser, Qt's GLib event loop
//   --scenario=browser-worker  the same on Qt's own event loop (launches on a worker)
//   --scenario=no-handler      no application for any address
//   --scenario=silent-bus      launches that never answer
#include "plugins/url_launcher/url_launcher_linux.h"

#include <chrono>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QAbstractEventDispatcher>
#include <QApplication>

#include "plugins/generated_plugin_registrant.h"
#include "plugins/url_launcher/answer.h"
#include "support/desktop_sandbox.h"

namespace {

using ::testing::StartsWith;
using url_launcher::LaunchMode;
using url_launcher::UrlLauncherLinux;
using url_launcher::UrlLauncherPlatform;

const DesktopSandbox* theSandbox = nullptr;
const DesktopSandbox& sandbox() { return *theSandbox; }

const QString address = QStringLiteral("https://zelvar.uz");

bool noLaunchInFlight() {
  return QTest::qWaitFor([] { return qApp->findChildren<QObject*>("url_launcher.pending_launch").isEmpty(); },
                         10000);
}

// Whatever a scenario did, no fallback browser command may have run.
class NoRealBrowser : public ::testing::Environment {
 public:
  void TearDown() override {
    EXPECT_EQ(sandbox().tripwire(), "") << "a browser command outside the sandbox ran";
  }
};

TEST(Browser, RegisteredLauncherOpensTheAddressOnceInTheDefaultBrowser) {
  std::ostringstream console;
  auto* previous = std::cout.rdbuf(console.rdbuf());
  registerPlugins();
  std::cout.rdbuf(previous);
  EXPECT_EQ(console.str(), "");
  auto& launcher = UrlLauncherPlatform::instance();
  ASSERT_NE(dynamic_cast<UrlLauncherLinux*>(&launcher), nullptr);

  EXPECT_EQ(awaitAnswer(launcher.canLaunch(address)).value, true);
  const auto opened = awaitAnswer(launcher.launch(address, LaunchMode::externalApplication));
  EXPECT_EQ(opened.value, true) << opened.error.value_or("");
  // GIO has started the browser once it answers; the browser writes soon after.
  EXPECT_TRUE(QTest::qWaitFor([] { return !sandbox().recorded().empty(); }, 10000));
  EXPECT_EQ(sandbox().recorded(), "https://zelvar.uz\n");
  EXPECT_TRUE(noLaunchInFlight());
}

TEST(Browser, RefusesMalformedAndOptionLikeAddressesWithoutRunningAnything) {
  UrlLauncherLinux launcher;
  const std::string before = sandbox().recorded();
  for (const char* text : {"", "zelvar.uz", "https://zel var.uz", "-", "--version", "-https://zelvar.uz"}) {
    SCOPED_TRACE(text);
    const auto canOpen = awaitAnswer(launcher.canLaunch(text));
    const auto opened = awaitAnswer(launcher.launch(text, LaunchMode::externalApplication));
    for (const auto* answer : {&canOpen, &opened}) {
      ASSERT_TRUE(answer->error.has_value());
      EXPECT_THAT(*answer->error, StartsWith("Cannot open \"" + std::string(text) + "\": "));
    }
  }
  EXPECT_EQ(sandbox().recorded(), before);
}

TEST(NoHandler, NothingCanOpenTheAddressAndNothingOpens) {
  UrlLauncherLinux launcher;
  EXPECT_EQ(awaitAnswer(launcher.canLaunch(address)).value, false);
  const auto opened = awaitAnswer(launcher.launch(address, LaunchMode::externalApplication));
  EXPECT_EQ(opened.value, false) << opened.error.value_or("");
  EXPECT_TRUE(noLaunchInFlight());
}

TEST(SilentBus, LaunchTheSystemNeverAnswersFailsAfterItsTimeout) {
  UrlLauncherLinux launcher(std::chrono::milliseconds(300));
  EXPECT_EQ(awaitAnswer(launcher.canLaunch(address)).value, true);
  EXPECT_EQ(awaitAnswer(launcher.launch(address, LaunchMode::externalApplication)).error,
            "Opening \"https://zelvar.uz\" gave no answer within 0.3 s");
  EXPECT_TRUE(noLaunchInFlight());
}

// One run of this suite: the desktop it sees, the event loop it runs on, and its tests.
struct Scenario {
  DesktopSandbox::Options sandbox;
  bool glibLoop;
  const char* tests;
};

}  // namespace

int main(int argc, char** argv) {
  const std::map<std::string, Scenario> scenarios = {
      {"browser", {.sandbox = {.browser = true, .silentBus = false}, .glibLoop = true, .tests = "Browser.*"}},
      {"browser-worker",
       {.sandbox = {.browser = true, .silentBus = false}, .glibLoop = false, .tests = "Browser.*"}},
      {"no-handler",
       {.sandbox = {.browser = false, .silentBus = false}, .glibLoop = true, .tests = "NoHandler.*"}},
      {"silent-bus",
       {.sandbox = {.browser = true, .silentBus = true}, .glibLoop = true, .tests = "SilentBus.*"}},
  };
  std::string name = "browser";
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]).starts_with("--scenario=")) name = std::string_view(argv[i]).substr(11);
  const auto found = scenarios.find(name);
  if (found == scenarios.end()) {
    std::cerr << "unknown scenario " << name << '\n';
    return 2;
  }
  const Scenario& scenario = found->second;

  DesktopSandbox desktop(scenario.sandbox);
  desktop.enter();
  theSandbox = &desktop;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!scenario.glibLoop) qputenv("QT_NO_GLIB", "1");

  QApplication app(argc, argv);
  const bool glib = QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib");
  if (glib != scenario.glibLoop) {
    std::cerr << "scenario " << name << " needs " << (scenario.glibLoop ? "a" : "no") << " GLib event loop\n";
    return 2;
  }

  GTEST_FLAG_SET(filter, scenario.tests);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new NoRealBrowser);
  return RUN_ALL_TESTS();
}
