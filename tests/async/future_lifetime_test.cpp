// Runs that wait across the application object's end. Each test makes (and destroys) its
// own QCoreApplication, so this suite has none of its own; LeakSanitizer, in the sanitizer
// build, sees any frame left behind.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QTest>

#include "async/future.h"
#include "async/task.h"

namespace {

// A run waiting on a future: what it was resumed with, and a token its frame holds, which
// expires when the frame is destroyed.
struct WaitingRun {
  std::unique_ptr<std::optional<int>> resumedWith = std::make_unique<std::optional<int>>();
  std::weak_ptr<int> frame;
};

async::Task await(async::Future<int> future, std::optional<int>* out, std::shared_ptr<int>) {
  *out = co_await future;
}

WaitingRun start(async::Future<int> future) {
  WaitingRun run;
  auto token = std::make_shared<int>(0);
  run.frame = token;
  await(std::move(future), run.resumedWith.get(), std::move(token));
  return run;
}

std::unique_ptr<QCoreApplication> makeApp() {
  static int argc = 1;
  static char name[] = "future_lifetime_test";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QCoreApplication>(argc, argv);
}

TEST(FutureLifetime, WithoutAnApplicationNoRunIsLeftSuspended) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  async::Promise<int> dropped;
  const WaitingRun unanswered = start(dropped.future());
  const WaitingRun ready = start(async::makeReadyFuture(3));
  EXPECT_TRUE(unanswered.frame.expired());
  EXPECT_TRUE(ready.frame.expired());
}

TEST(FutureLifetime, TheApplicationsEndDestroysEveryRunStillWaiting) {
  struct Case {
    const char* name;
    // Given the app's promise, what happens before the application object is destroyed.
    void (*beforeEnd)(async::Promise<int>&);
  };
  const Case cases[] = {
      {"pending, dropped after the end", [](async::Promise<int>&) {}},
      {"answer posted, never delivered", [](async::Promise<int>& p) { p.resolve(1); }},
      {"failure posted, never delivered", [](async::Promise<int>& p) { p.reject(std::runtime_error("x")); }},
      {"dropped, never delivered", [](async::Promise<int>& p) { auto gone = std::move(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto app = makeApp();
    auto promise = std::make_unique<async::Promise<int>>();
    const WaitingRun run = start(promise->future());
    c.beforeEnd(*promise);
    EXPECT_FALSE(run.frame.expired());
    app.reset();
    EXPECT_TRUE(run.frame.expired()) << "the run outlived the application";
    EXPECT_EQ(*run.resumedWith, std::nullopt);
    promise.reset();  // after the application: nothing to deliver to, nothing to crash
    // A run that starts waiting after the end has nobody to answer it either.
    async::Promise<int> late;
    EXPECT_TRUE(start(late.future()).frame.expired());
  }
}

// Answers from a worker keep coming while the main thread ends the application: each run is
// either resumed on the UI thread before the end or destroyed with the application. The worker
// settles the first half, and the second as the application ends.
TEST(FutureLifetime, AWorkerSettlingWhileTheApplicationEnds) {
  constexpr int count = 200;
  auto app = makeApp();
  std::vector<async::Promise<int>> promises(count);
  std::vector<WaitingRun> runs;
  runs.reserve(promises.size());
  for (auto& promise : promises) runs.push_back(start(promise.future()));
  std::atomic<bool> ending = false;
  std::thread worker([&] {
    for (int i = 0; i < count / 2; ++i) promises[static_cast<std::size_t>(i)].resolve(i);
    while (!ending) std::this_thread::yield();
    for (int i = count / 2; i < count; ++i) promises[static_cast<std::size_t>(i)].resolve(i);
  });
  // Answers reach the UI thread before the end...
  EXPECT_TRUE(QTest::qWaitFor([&] { return runs.front().resumedWith->has_value(); }, 10000));
  // ...and the rest are on their way while it ends.
  ending = true;
  app.reset();
  worker.join();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_TRUE(runs[i].frame.expired()) << i;
    if (*runs[i].resumedWith) {
      EXPECT_EQ(**runs[i].resumedWith, static_cast<int>(i));
    }
  }
  promises.clear();
}

}  // namespace
