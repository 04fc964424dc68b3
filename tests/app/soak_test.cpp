// Long runs of the two actions: many presses and many dialog visits must leave the window,
// the heap and the resident memory as they were. Under the sanitizer build the same runs are
// checked for leaks and memory errors, and the memory bounds are left to LeakSanitizer.
#include <deque>
#include <fstream>
#include <string>

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QBasicTimer>
#include <QTimerEvent>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/app_constants.h"
#include "app_test_fixture.h"
#include "material/navigation/navigator.h"
#include "material/navigation/route.h"
#include "plugins/url_launcher/url_launcher_platform.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZELVAR_SOAK_MEASURES_MEMORY 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELVAR_SOAK_MEASURES_MEMORY 0
#endif
#endif
#if !defined(ZELVAR_SOAK_MEASURES_MEMORY)
#define ZELVAR_SOAK_MEASURES_MEMORY 1
#endif

namespace zelvar_test {
namespace {

using testing_support::click;
using url_launcher::LaunchMode;

// One press's answers, in the order the presses cycle through them.
enum class Outcome { opened, notOpened, cannotOpen, canOpenFails, openFails };
constexpr Outcome outcomes[] = {Outcome::opened, Outcome::notOpened, Outcome::cannotOpen,
                                Outcome::canOpenFails, Outcome::openFails};
constexpr int outcomeCount = static_cast<int>(std::size(outcomes));

async::Future<bool> failed() {
  async::Promise<bool> promise;
  promise.reject(std::runtime_error("the launcher broke"));
  return promise.future();
}

// Answers every request at once (on the next turn of the event loop), cycling through the
// outcomes press by press. Open requests come in the order their can-open answers arrived,
// which is the order of the presses, so a queue pairs each one with its press's plan.
class ImmediateLauncher final : public url_launcher::UrlLauncherPlatform {
 public:
  ImmediateLauncher() : UrlLauncherPlatform(token()) {}

  async::Future<bool> canLaunch(const QString& url) override {
    EXPECT_EQ(url, zelvar::platformUrl);
    const Outcome outcome = outcomes[canLaunchCalls++ % outcomeCount];
    switch (outcome) {
      case Outcome::cannotOpen:
        return async::makeReadyFuture(false);
      case Outcome::canOpenFails:
        return failed();
      default:
        plannedOpens_.push_back(outcome);
        return async::makeReadyFuture(true);
    }
  }

  async::Future<bool> launch(const QString& url, LaunchMode mode) override {
    EXPECT_EQ(url, zelvar::platformUrl);
    EXPECT_EQ(mode, LaunchMode::externalApplication);
    ++launchCalls;
    if (plannedOpens_.empty()) {
      ADD_FAILURE() << "an open request without a can-open answer of yes";
      return async::makeReadyFuture(false);
    }
    const Outcome outcome = plannedOpens_.front();
    plannedOpens_.pop_front();
    if (outcome == Outcome::openFails) return failed();
    return async::makeReadyFuture(outcome == Outcome::opened);
  }

  int canLaunchCalls = 0;
  int launchCalls = 0;

 private:
  std::deque<Outcome> plannedOpens_;
};

// Runs Qt's animations on a clock of its own that moves a step per turn of the event loop:
// every fade takes its real course (start, frames, finish) in a few turns instead of 200 ms.
class FastAnimationDriver final : public QAnimationDriver {
 public:
  qint64 elapsed() const override { return elapsed_; }

 protected:
  void start() override {
    QAnimationDriver::start();
    timer_.start(0, this);
  }
  void stop() override {
    timer_.stop();
    QAnimationDriver::stop();
  }
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() != timer_.timerId()) return QAnimationDriver::timerEvent(event);
    elapsed_ += stepMs;
    advance();
  }

 private:
  static constexpr qint64 stepMs = 100;
  QBasicTimer timer_;
  qint64 elapsed_ = 0;
};

// Resident memory of this process, in KiB, or -1 where /proc is not there.
long residentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  return -1;
}

// Bytes the heap has handed out and not had back, or -1 where malloc cannot tell.
long long heapInUse() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
  return static_cast<long long>(mallinfo2().uordblks);
#else
  return -1;
#endif
}

class SoakTest : public AppTest {
 protected:
  void SetUp() override {
    auto fake = std::make_unique<ImmediateLauncher>();
    launcher = fake.get();
    url_launcher::UrlLauncherPlatform::setInstance(std::move(fake));
    startApp({480, 600});
    animations.install();
    qInstallMessageHandler(&SoakTest::countErrors);
    unhandledErrors() = 0;
  }
  void TearDown() override {
    qInstallMessageHandler(nullptr);
    animations.uninstall();
    AppTest::TearDown();
  }

  // Turns the event loop, without sleeping, until the page stack has settled: no fade left
  // and every closed route deleted.
  bool settle() {
    material::Navigator& navigator = host.navigator();
    QDeadlineTimer deadline(5000);
    for (;;) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      int routes = 0;
      for (QObject* child : navigator.children())
        if (qobject_cast<material::Route*>(child)) ++routes;
      if (routes == navigator.depth() && !navigator.top()->graphicsEffect()) return true;
      if (deadline.hasExpired()) return false;
    }
  }

  // Clicks the visible button named `name` on the top of the stack and lets the stack settle.
  void step(const char* name, int expectedDepth) {
    auto* button = testing_support::find<QAbstractButton>(host.navigator().top(), name);
    ASSERT_TRUE(button && button->isVisible()) << name;
    click(button);
    ASSERT_TRUE(settle()) << "the page stack did not settle after " << name;
    ASSERT_EQ(host.navigator().depth(), expectedDepth) << name;
  }

  // Opens the About dialog and closes it again, through its licence page and back if asked.
  void visitAbout(bool withLicences) {
    step("aboutButton", 2);
    if (withLicences) {
      step("viewLicensesButton", 3);
      step("backButton", 2);
    }
    step("closeButton", 1);
  }

  // Presses "Platformani ochish" `count` times in bursts of a few presses (overlapping runs,
  // as a quick user makes them), letting every run finish after each burst.
  void pressOpen(int count) {
    QWidget* button = widget("openPlatformButton");
    constexpr int burst = 7;
    for (int done = 0; done < count;) {
      for (int i = 0; i < burst && done < count; ++i, ++done) click(button);
      for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
    }
  }

  static int& unhandledErrors() {
    static int count = 0;
    return count;
  }
  static void countErrors(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg && text.startsWith("Unhandled error: "))
      ++unhandledErrors();
    else if (type >= QtCriticalMsg)
      ADD_FAILURE() << "unexpected message: " << text.toStdString();
  }

  // Memory after the run may exceed memory before it by no more than this.
  static constexpr long residentBoundKb = 2048;
  static constexpr long long heapBoundBytes = 512LL * 1024;

  void expectMemoryKept(long residentBefore, long long heapBefore) {
    if (!ZELVAR_SOAK_MEASURES_MEMORY) return;  // the sanitizer's own allocator holds freed memory back
    if (residentBefore >= 0) {
      EXPECT_LE(residentKb() - residentBefore, residentBoundKb) << "resident memory grew";
    }
    if (heapBefore >= 0) {
      EXPECT_LE(heapInUse() - heapBefore, heapBoundBytes) << "heap in use grew";
    }
  }

  ImmediateLauncher* launcher = nullptr;
  FastAnimationDriver animations;
};

TEST_F(SoakTest, TenThousandPressesOfOpenAgainstAnImmediateLauncher) {
  const QImage before = host.content()->grab().toImage();
  constexpr int warmUp = 500;
  constexpr int presses = 10'000;
  pressOpen(warmUp);
  const long residentBefore = residentKb();
  const long long heapBefore = heapInUse();

  pressOpen(presses - warmUp);

  // Every press asked once; only the yes answers went on to open; each failure was reported
  // once and changed nothing else.
  const int cycles = presses / outcomeCount;
  EXPECT_EQ(launcher->canLaunchCalls, presses);
  EXPECT_EQ(launcher->launchCalls, 3 * cycles);
  EXPECT_EQ(unhandledErrors(), 2 * cycles);
  EXPECT_EQ(host.navigator().depth(), 1);
  EXPECT_TRUE(widget("openPlatformButton")->isEnabled());
  EXPECT_EQ(host.content()->grab().toImage(), before);
  expectMemoryKept(residentBefore, heapBefore);
}

TEST_F(SoakTest, ThousandVisitsOfTheAboutDialogAndItsLicencePage) {
  const QImage before = host.content()->grab().toImage();
  constexpr int warmUp = 50;
  constexpr int visits = 1'000;
  // The licence page builds the full text of its first package (over 100 kB) each time it
  // opens: every tenth visit goes through it, which keeps the run within a minute under the
  // sanitizers while still opening and closing the page a hundred times.
  constexpr int licencesEvery = 10;
  const auto visit = [&](int i) { visitAbout(i % licencesEvery == 0); };
  for (int i = 0; i < warmUp; ++i) ASSERT_NO_FATAL_FAILURE(visit(i));
  const long residentBefore = residentKb();
  const long long heapBefore = heapInUse();

  for (int i = warmUp; i < visits; ++i) ASSERT_NO_FATAL_FAILURE(visit(i)) << "visit " << i;

  // Nothing of the dialogs or pages is left behind, and the home screen is as it was.
  EXPECT_EQ(host.navigator().findChildren<material::Route*>(Qt::FindDirectChildrenOnly).size(), 1);
  EXPECT_EQ(unhandledErrors(), 0);
  EXPECT_EQ(host.content()->grab().toImage(), before);
  expectMemoryKept(residentBefore, heapBefore);
}

}  // namespace
}  // namespace zelvar_test
