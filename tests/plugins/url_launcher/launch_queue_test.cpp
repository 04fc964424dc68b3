#include "plugins/url_launcher/launch_queue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "plugins/url_launcher/answer.h"

namespace {

using namespace std::chrono_literals;
using url_launcher::LaunchOutcome;
using url_launcher::LaunchQueue;
using url_launcher::PendingLaunch;

// Stands in for a system call that blocks until the test lets it go, and counts how many
// such calls are in flight at once.
class BlockingSystem {
 public:
  LaunchQueue::Call call(bool answer) {
    return [this, answer] {
      std::unique_lock lock(mutex_);
      ++started_;
      maxInFlight_ = std::max(maxInFlight_, ++inFlight_);
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
      --inFlight_;
      return LaunchOutcome{.opened = answer};
    };
  }
  void release() {
    const std::scoped_lock lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  bool waitForStarted(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return started_ >= count; });
  }
  int started() {
    const std::scoped_lock lock(mutex_);
    return started_;
  }
  int maxInFlight() {
    const std::scoped_lock lock(mutex_);
    return maxInFlight_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  int started_ = 0;
  int inFlight_ = 0;
  int maxInFlight_ = 0;
};

struct Request {
  PendingLaunch* pending;
  std::shared_ptr<Answer<bool>> answer = std::make_shared<Answer<bool>>();
};

Request request(std::chrono::milliseconds timeout = 10s) {
  Request r{new PendingLaunch("https://zelvar.uz", timeout)};
  answer_detail::collect(r.pending->future(), r.answer);
  return r;
}

TEST(LaunchQueue, OneBlockingCallPerAddressTheRestQueueBehindWithTheirOwnAnswers) {
  // Declared first, so the queue (and its workers' jobs) goes before the calls they block on.
  BlockingSystem system;
  LaunchQueue queue;
  std::vector<Request> sameAddress;
  for (bool answer : {true, false, true}) {
    sameAddress.push_back(request());
    queue.run("https://zelvar.uz", sameAddress.back().pending->reply(), system.call(answer));
  }
  const Request other = request();
  queue.run("https://example.org", other.pending->reply(), system.call(true));

  ASSERT_TRUE(system.waitForStarted(2));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(system.started(), 2) << "a second call for the same address started while one blocked";
  system.release();
  for (const Request& r : sameAddress) ASSERT_TRUE(QTest::qWaitFor([&] { return r.answer->arrived; }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return other.answer->arrived; }, 10000));
  EXPECT_EQ(sameAddress[0].answer->value, true);
  EXPECT_EQ(sameAddress[1].answer->value, false);
  EXPECT_EQ(sameAddress[2].answer->value, true);
  EXPECT_EQ(system.maxInFlight(), 2);  // one per address
}

TEST(LaunchQueue, EndedRequestsAndAClosedQueueStartNothing) {
  BlockingSystem system;
  LaunchQueue queue;
  const Request blocking = request();
  queue.run("https://zelvar.uz", blocking.pending->reply(), system.call(true));
  ASSERT_TRUE(system.waitForStarted(1));
  // Times out while queued behind the blocked call: never started once it is its turn.
  const Request timedOut = request(20ms);
  queue.run("https://zelvar.uz", timedOut.pending->reply(), system.call(true));
  QTest::qWait(100);
  // Queued when the application starts to quit: dropped.
  const Request dropped = request(200ms);
  queue.run("https://zelvar.uz", dropped.pending->reply(), system.call(true));
  queue.close();
  const Request afterClose = request(200ms);
  queue.run("https://zelvar.uz", afterClose.pending->reply(), system.call(true));

  system.release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return blocking.answer->arrived; }, 10000));
  EXPECT_EQ(blocking.answer->value, true);
  QTest::qWait(300);
  EXPECT_EQ(system.started(), 1);
  EXPECT_FALSE(timedOut.answer->arrived || dropped.answer->arrived || afterClose.answer->arrived);
}

}  // namespace
