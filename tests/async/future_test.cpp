/*
 * Pins down what a coroutine awaiting a Future sees for each way its Promise can end: resolved,
 * rejected, dropped, settled twice or ended unanswered. Each test starts a run, settles the
 * promise and then pumps the Qt event loop with qWaitFor, since answers are expected only from
 * there. Runs report back through an Outcome.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <type_traits>

#include <QTest>
#include <QThread>

#include "async/future.h"
#include "async/task.h"

namespace {

struct Outcome {
  std::optional<int> value;
  std::string error;
  Qt::HANDLE thread = nullptr;
  bool done = false;
};

// The future is moved into the coroutine's frame, but out is only a reference, so the Outcome must
// outlive the run. done is set last: once it is true, the other fields are final.
async::Task awaitInto(async::Future<int> future, Outcome& out) {
  try {
    out.value = co_await future;
  } catch (const std::exception& e) {
    out.error = e.what();
  }
  out.thread = QThread::currentThreadId();
  out.done = true;
}

TEST(FutureTest, AnswersArriveLaterOnTheUiThreadWhateverThreadSettlesThem) {
  struct Case {
    const char* name;
    std::function<void(async::Promise<int>&)> settle;
    std::optional<int> value;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"resolved", [](auto& p) { p.resolve(7); }, 7, ""},
      {"rejected", [](auto& p) { p.reject(std::runtime_error("no")); }, std::nullopt, "no"},
      {"dropped", [](auto& p) { auto gone = std::move(p); }, std::nullopt,
       "the request was abandoned before it answered"},
      {"from a worker", [](auto& p) { std::thread([&p] { p.resolve(9); }).join(); }, 9, ""},
      {"settled twice",
       [](auto& p) {
         p.resolve(1);
         p.resolve(2);
         p.reject(std::runtime_error("late"));
       },
       1, ""},
  };
  for (const Case& c : cases) {
    async::Promise<int> promise;
    Outcome out;
    awaitInto(promise.future(), out);
    c.settle(promise);
    // No events have been processed since the promise was settled, so a run already done here
    // would have been resumed from inside settle itself.
    EXPECT_FALSE(out.done) << c.name << ": answered inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return out.done; }, 10000)) << c.name;
    EXPECT_EQ(out.value, c.value) << c.name;
    EXPECT_EQ(out.error, c.error) << c.name;
    EXPECT_EQ(out.thread, QThread::currentThreadId()) << c.name;
  }
}

// Here the failure exists before anyone waits, so it has to be kept until the future is taken and
// awaited.
TEST(FutureTest, AFutureTakenAfterSettlingStillCarriesTheAnswer) {
  async::Promise<int> promise;
  promise.reject(std::runtime_error("broke"));
  Outcome out;
  awaitInto(promise.future(), out);
  ASSERT_TRUE(QTest::qWaitFor([&] { return out.done; }, 10000));
  EXPECT_EQ(out.error, "broke");
  async::Promise<int> moved = std::move(promise);
  EXPECT_THROW(promise.future(), std::logic_error);  // NOLINT(bugprone-use-after-move)
}

static_assert(!std::is_copy_constructible_v<async::Future<int>>, "a Future has one waiter");

TEST(FutureTest, AFutureIsAwaitedOnceAndTakenOnce) {
  async::Promise<int> promise;
  auto future = promise.future();
  EXPECT_THROW(promise.future(), std::logic_error);
  Outcome first;
  Outcome second;
  // The lambda captures nothing: its closure is a temporary that dies with this statement, while
  // parameters live on in the coroutine's frame.
  [](async::Future<int> f, Outcome& a, Outcome& b) -> async::Task {
    a.value = co_await f;
    a.done = true;
    try {
      b.value = co_await f;
    } catch (const std::logic_error& e) {
      b.error = e.what();
    }
    b.done = true;
  }(std::move(future), first, second);
  promise.resolve(4);
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.done; }, 10000));
  EXPECT_EQ(first.value, 4);
  EXPECT_EQ(second.value, std::nullopt);
  EXPECT_EQ(second.error, "a Future is awaited once, and not once moved from");
}

// A request whose outcome nobody can know ends its run there: not resumed, no failure, and
// the frame (with everything it holds) is gone.
TEST(FutureTest, EndingARequestUnansweredDestroysTheWaitingRun) {
  async::Promise<int> promise;
  auto held = std::make_shared<Outcome>();
  std::weak_ptr<Outcome> frame = held;
  [](async::Future<int> f, std::shared_ptr<Outcome> out) -> async::Task {
    out->value = co_await f;
    out->done = true;
  }(promise.future(), std::move(held));
  promise.endUnanswered();
  EXPECT_FALSE(promise.isPending());
  // The run's frame holds the last shared_ptr, so the weak one expires exactly when the frame is
  // destroyed.
  EXPECT_FALSE(frame.expired()) << "ended inside the call";
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame.expired(); }, 10000));
  promise.resolve(1);  // too late: nobody is there
  // Gives a wrongly queued answer the chance to run before the test ends.
  QCoreApplication::processEvents();
}

}  // namespace
