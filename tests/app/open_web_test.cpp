#include <deque>
#include <memory>

#include "app/app_constants.h"
#include "app_test_fixture.h"
#include "async/app_mailbox.h"
#include "plugins/url_launcher/url_launcher_platform.h"

namespace zelvar_test {
namespace {

using testing_support::click;
using url_launcher::LaunchMode;

struct Request {
  enum Kind { canLaunch, launch } kind;
  QString url;
  std::optional<LaunchMode> mode;
  bool operator==(const Request&) const = default;
};

// Records every request and answers each when the test says so.
class RecordingLauncher final : public url_launcher::UrlLauncherPlatform {
 public:
  RecordingLauncher(std::vector<Request>& log, std::deque<async::Promise<bool>>& pending)
      : UrlLauncherPlatform(token()), log_(log), pending_(pending) {}

  async::Future<bool> canLaunch(const QString& url) override { return record({Request::canLaunch, url, {}}); }
  async::Future<bool> launch(const QString& url, LaunchMode mode) override {
    return record({Request::launch, url, mode});
  }

 private:
  async::Future<bool> record(Request request) {
    log_.push_back(std::move(request));
    pending_.emplace_back();
    return pending_.back().future();
  }
  std::vector<Request>& log_;
  std::deque<async::Promise<bool>>& pending_;
};

class OpenWebTest : public AppTest {
 protected:
  void SetUp() override {
    url_launcher::UrlLauncherPlatform::setInstance(std::make_unique<RecordingLauncher>(log, pending));
    startApp();
    qInstallMessageHandler(&OpenWebTest::capture);
    errors().clear();
  }
  void TearDown() override {
    qInstallMessageHandler(nullptr);
    AppTest::TearDown();
  }

 public:  // the case table's lambdas drive these
  void press() { click(widget("openPlatformButton")); }
  // Answers the oldest open request.
  void answer(bool yes) { take().resolve(yes); }
  void fail() { take().reject(std::runtime_error("the launcher broke")); }
  async::Promise<bool> take() {
    async::Promise<bool> p = std::move(pending.front());
    pending.pop_front();
    return p;
  }
  // Waits until every answer given so far has reached the handler that awaits it: answers
  // travel through the application's mailbox in order, so a marker posted after them runs
  // once they have all been delivered, and the handler has run on to its next request or end.
  void drain() {
    auto reached = std::make_shared<bool>(false);
    ASSERT_TRUE(async::AppMailbox::ofApplication()->post([reached] { *reached = true; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return *reached; }, 10000));
  }

  static std::vector<QString>& errors() {
    static std::vector<QString> lines;
    return lines;
  }
  static void capture(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type >= QtCriticalMsg) errors().push_back(text);
  }

  const Request canOpen{Request::canLaunch, zelvar::platformUrl, {}};
  const Request open{Request::launch, zelvar::platformUrl, LaunchMode::externalApplication};
  std::vector<Request> log;
  std::deque<async::Promise<bool>> pending;
};

TEST_F(OpenWebTest, OpensOnlyAfterAYesAndDropsTheOpenAnswer) {
  const QImage before = host.content()->grab().toImage();
  struct Case {
    const char* name;
    std::function<void(OpenWebTest&)> answers;
    std::vector<Request> expected;
    int failures;
  };
  const std::vector<Case> cases = {
      {"no", [](OpenWebTest& t) { t.answer(false); }, {canOpen}, 0},
      {"yes, opened",
       [](OpenWebTest& t) {
         t.answer(true);
         t.drain();
         t.answer(true);
       },
       {canOpen, open},
       0},
      {"yes, not opened",
       [](OpenWebTest& t) {
         t.answer(true);
         t.drain();
         t.answer(false);
       },
       {canOpen, open},
       0},
      {"can-open fails", [](OpenWebTest& t) { t.fail(); }, {canOpen}, 1},
      {"open fails",
       [](OpenWebTest& t) {
         t.answer(true);
         t.drain();
         t.fail();
       },
       {canOpen, open},
       1},
  };
  for (const Case& c : cases) {
    log.clear();
    errors().clear();
    press();
    // Nothing is answered inside the press: the handler has only asked.
    EXPECT_EQ(log, std::vector<Request>{canOpen}) << c.name;
    c.answers(*this);
    drain();
    EXPECT_EQ(log, c.expected) << c.name;
    EXPECT_TRUE(pending.empty()) << c.name;
    EXPECT_EQ(static_cast<int>(errors().size()), c.failures) << c.name;
    EXPECT_EQ(host.navigator().depth(), 1) << c.name;
    EXPECT_EQ(host.content()->grab().toImage(), before) << c.name;
  }
}

TEST_F(OpenWebTest, OverlappingPressesRunIndependently) {
  press();
  press();
  EXPECT_EQ(log, (std::vector<Request>{canOpen, canOpen}));
  answer(true);
  answer(true);
  drain();
  EXPECT_EQ(log, (std::vector<Request>{canOpen, canOpen, open, open}));
  answer(true);
  answer(false);
  drain();
  EXPECT_TRUE(pending.empty());
}

TEST_F(OpenWebTest, SlowAnswerKeepsTheWindowResponsiveAndAnAbandonedOneEndsTheRun) {
  press();
  // While the answer is outstanding the window still handles input.
  click(widget("aboutButton"));
  ASSERT_TRUE(testing_support::settle(host.navigator()));
  EXPECT_EQ(host.navigator().depth(), 2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  ASSERT_TRUE(testing_support::settle(host.navigator()));
  answer(true);
  drain();
  EXPECT_EQ(log, (std::vector<Request>{canOpen, open}));
  // A launcher that drops its request without answering ends the run with a failure.
  pending.clear();
  drain();
  EXPECT_EQ(errors().size(), 1u);
  press();
  EXPECT_EQ(log.back(), canOpen);
}

}  // namespace
}  // namespace zelvar_test
