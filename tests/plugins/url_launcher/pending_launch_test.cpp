/*
 * Checks how a PendingLaunch ends: unanswered after its timeout, or with a value or an error
 * posted from another thread. In both tests the request is created with new and never deleted
 * here, since it is expected to destroy itself; a QPointer watches for that.
 */
#include "plugins/url_launcher/pending_launch.h"

#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QThread>

#include "plugins/url_launcher/answer.h"

namespace {

using namespace std::chrono_literals;
using url_launcher::LaunchOutcome;
using url_launcher::PendingLaunch;

// Turns the event loop while waiting, so that timers and deferred deletions can run.
bool gone(const QPointer<PendingLaunch>& request) {
  return QTest::qWaitFor([&] { return request.isNull(); }, 10000);
}

// A silent system may still act after the timeout, so the request ends with no answer (not
// a failure): the waiting run ends unresumed, and a late answer is dropped.
TEST(PendingLaunch, SilentSystemEndsTheRequestUnansweredAfterTheTimeout) {
  auto* request = new PendingLaunch("https://zelvar.uz", 50ms);
  QPointer<PendingLaunch> alive(request);
  const auto reply = request->reply();
  auto answer = std::make_shared<Answer<bool>>();
  std::weak_ptr<Answer<bool>> frame = answer;
  // Moving the pointer in leaves the coroutine frame as the sole owner of the answer, so the weak
  // pointer expires when that frame is destroyed.
  answer_detail::collect(request->future(), std::move(answer));

  EXPECT_TRUE(QTest::qWaitFor([&] { return frame.expired(); }, 10000)) << "the waiting run was left behind";
  EXPECT_TRUE(gone(alive)) << "the request and its timer outlived the timeout";
  EXPECT_FALSE(reply.wanted());
  std::thread([&] { reply.post({.opened = true}); }).join();  // the system's late answer finds nobody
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
    const auto reply = request->reply();
    QThread* answeredOn = nullptr;
    // The worker has posted and ended before anyone awaits the future, so the answer has to keep
    // until then.
    std::thread([&] {
      reply.post({.opened = c.opened,
                  .failure = c.failure ? std::make_exception_ptr(std::runtime_error(c.failure)) : nullptr});
    }).join();

    auto answer = std::make_shared<Answer<bool>>();
    // The lambda captures nothing because its closure dies at the end of this statement, while the
    // coroutine may still be suspended. Its parameters live in the frame, and answeredOn outlives
    // the wait below.
    [](async::Future<bool> f, std::shared_ptr<Answer<bool>> out, QThread*& thread) -> async::Task {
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
    // "Not opened" without a failure is an ordinary false value; an exception_ptr instead surfaces
    // as an exception from co_await.
    if (c.failure) {
      EXPECT_EQ(answer->error, c.failure);
    } else {
      EXPECT_EQ(answer->value, c.opened);
    }
    EXPECT_TRUE(gone(alive));
    EXPECT_FALSE(reply.wanted());
  }
}

}  // namespace
