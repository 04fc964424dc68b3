// End to end through GIO, in a sandboxed desktop session. The environment must be in place
// before Qt and GIO first read it, so this suite has its own main, run once per scenario:
//   --scenario=browser         a fake default browser, Qt's GLib event loop
//   --scenario=browser-worker  the same on Qt's own event loop (launches on a worker)
//   --scenario=no-handler      no application for any address
//   --scenario=portal          sandboxed, no application, a desktop portal stand-in
//   --scenario=silent-bus      launches that never answer
//   --scenario=silent-bus-worker  the same on Qt's own event loop
#include "plugins/url_launcher/url_launcher_linux.h"

#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFile>

#include "plugins/generated_plugin_registrant.h"
#include "plugins/url_launcher/answer.h"
#include "plugins/url_launcher/portal_stand_in.h"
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

// The threads that bear the program's own name: the launcher's workers (std::thread) inherit
// it, while GLib and Qt name theirs (GLib 2.76 and later start a "pool-spawner" on the way).
int threadCount() {
  const auto nameOf = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const QByteArray program = nameOf(QStringLiteral("/proc/self/comm"));
  int count = 0;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    count += nameOf(tasks.filePath(task + QStringLiteral("/comm"))) == program ? 1 : 0;
  return count;
}

// The bus never answers, so GIO may still start the browser whenever it does: each launch
// ends at the launcher's timeout with no answer, never with a failure. On the worker path
// only one blocking call is in flight for the address, however often it is pressed.
TEST(SilentBus, LaunchesEndUnansweredAtTheTimeoutAndNeverFail) {
  UrlLauncherLinux launcher(std::chrono::milliseconds(300));
  EXPECT_EQ(awaitAnswer(launcher.canLaunch(address)).value, true);

  const int threadsBefore = threadCount();
  std::vector<std::weak_ptr<Answer<bool>>> runs;
  std::vector<std::shared_ptr<Answer<bool>>> answers;
  for (int press = 0; press < 5; ++press) {
    auto answer = std::make_shared<Answer<bool>>();
    answers.push_back(answer);
    answer_detail::collect(launcher.launch(address, LaunchMode::externalApplication), answer);
  }
  // Ended by the launcher's timeout: the silent system itself would hold a call for D-Bus's
  // 25 s, past the wait's limit.
  EXPECT_TRUE(noLaunchInFlight());
  for (const auto& answer : answers) {
    EXPECT_FALSE(answer->arrived) << "a launch the system may still carry out was answered: "
                                  << answer->error.value_or(answer->value.value_or(false) ? "yes" : "no");
  }
  // GIO's own asynchronous launches wait in GIO's thread pool; the worker path is the launcher's.
  if (!QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib")) {
    EXPECT_LE(threadCount() - threadsBefore, 1) << "more than one blocking launch in flight for one address";
  }
}

const PortalStandIn* thePortal = nullptr;

// Sandboxed (as GIO reads it) with no application for web addresses: the portal is where
// GIO's launch sends them, so can-open says yes and the portal gets the address. The portal
// holds the request (as while the user chooses), so the launch ends unanswered, not failed.
TEST(Portal, SandboxedWithoutAHandlerTheAddressGoesToThePortal) {
  ASSERT_NE(thePortal, nullptr);
  UrlLauncherLinux launcher(std::chrono::milliseconds(500));
  EXPECT_EQ(awaitAnswer(launcher.canLaunch(address)).value, true);
  auto answer = std::make_shared<Answer<bool>>();
  answer_detail::collect(launcher.launch(address, LaunchMode::externalApplication), answer);
  EXPECT_TRUE(QTest::qWaitFor([] { return !thePortal->opened().empty(); }, 10000));
  EXPECT_EQ(thePortal->opened(), "https://zelvar.uz\n");
  EXPECT_TRUE(noLaunchInFlight());
  EXPECT_FALSE(answer->arrived) << answer->error.value_or("");
  EXPECT_EQ(sandbox().recorded(), "");
}

// One run of this suite: the desktop it sees, the event loop it runs on, and its tests.
struct Scenario {
  DesktopSandbox::Options sandbox;
  bool glibLoop;
  const char* tests;
  bool portal = false;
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
      {"portal",
       {.sandbox = {.browser = false, .silentBus = false},
        .glibLoop = true,
        .tests = "Portal.*",
        .portal = true}},
      {"silent-bus-worker",
       {.sandbox = {.browser = true, .silentBus = true}, .glibLoop = false, .tests = "SilentBus.*"}},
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

  // How GLib is told it runs sandboxed, short of Flatpak; the loaded GLib reads one of the two.
  // Without the portal the other one is set: GIO does not use the portal, so neither may the
  // launcher's can-open answer.
  const bool newGlib = glib_check_version(2, 79, 0) == nullptr;
  const char* portalVariable = newGlib ? "GIO_USE_PORTALS" : "GTK_USE_PORTAL";
  const char* ignoredVariable = newGlib ? "GTK_USE_PORTAL" : "GIO_USE_PORTALS";
  std::unique_ptr<PortalStandIn> portal;
  if (scenario.portal) {
    qputenv(portalVariable, "1");
    portal = std::make_unique<PortalStandIn>();
    thePortal = portal.get();
  } else {
    qputenv(ignoredVariable, "1");
  }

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
