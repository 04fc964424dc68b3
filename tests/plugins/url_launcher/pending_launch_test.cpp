#include "plugins/url_launcher/pending_launch.h"

#include <chrono>
#include <exception>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QThread>

#include "plugins/url_launcher/answer.h"

namespace {

using namespace std::chrono_literals;
using url_launcher::PendingLaunch;

bool gone(const QPointer<PendingLaunch>& request) {
  return QTest::qWaitFor([&] { return request.isNull(); }, 10000);
}

TEST(PendingLaunch, SilentSystemFailsAfterTheTimeoutAndLeavesNothingRunning) {
  auto* request = new PendingLaunch("https://zelvar.uz", 50ms);
  QPointer<PendingLaunch> alive(request);
  bool cancelled = false;
  request->onTimeout([&] { cancelled = true; });

  EXPECT_EQ(awaitAnswer(request->future()).error,
            "Opening \"https://zelvar.uz\" gave no answer within 0.05 s");
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(gone(alive)) << "the request and its timer outlived the answer";
  PendingLaunch::post(alive, true);  // the system's late answer finds nobody, harmlessly
  QCoreApplication::processEvents();
}

// Answers posted from a worker thread, as the Windows, macOS and non-GLib Linux paths do.
TEST(PendingLaunch, WorkerAnswerArrivesOnTheUiThread) {
  struct Case {
    bool opened;
    const char* failure;
  };
  for (const Case& c : {Case{true, nullptr}, Case{false, nullptr}, Case{false, "Could not open"}}) {
    SCOPED_TRACE(c.failure ? c.failure : (c.opened ? "opened" : "not opened"));
    auto* request = new PendingLaunch("https://zelvar.uz", 10s);
    QPointer<PendingLaunch> alive(request);
    auto future = request->future();
    QThread* answeredOn = nullptr;
    std::thread([&] {
      PendingLaunch::post(alive, c.opened,
                          c.failure ? std::make_exception_ptr(std::runtime_error(c.failure)) : nullptr);
    }).join();

    auto answer = std::make_shared<Answer<bool>>();
    [](material::Future<bool> f, std::shared_ptr<Answer<bool>> out, QThread*& thread) -> material::Task {
      try {
        out->value = co_await f;
      } catch (const std::exception& e) {
        out->error = e.what();
      }
      thread = QThread::currentThread();
      out->arrived = true;
    }(std::move(future), answer, answeredOn);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer->arrived; }, 10000));

    EXPECT_EQ(answeredOn, QCoreApplication::instance()->thread());
    if (c.failure) {
      EXPECT_EQ(answer->error, c.failure);
    } else {
      EXPECT_EQ(answer->value, c.opened);
    }
    EXPECT_TRUE(gone(alive));
  }
}

}  // namespace
