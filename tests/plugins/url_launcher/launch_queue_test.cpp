#include "plugins/url_launcher/launch_queue.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugins/url_launcher/answer.h"

namespace {

using namespace std::chrono_literals;
using url_launcher::LaunchOutcome;
using url_launcher::LaunchQueue;
using url_launcher::PendingLaunch;

// Stands in for a system call that blocks until the test lets one call for its address go, and
// notes whether two calls for one address were ever in flight at once. Its calls share its state,
// and it lets every call go when it goes, so that a test that fails early leaves none blocked.
class BlockingSystem {
 public:
  ~BlockingSystem() { releaseAll(); }

  LaunchQueue::Call call(const std::string& address, bool answer) {
    return [state = state_, address, answer] {
      std::unique_lock lock(state->mutex);
      ++state->started;
      if (++state->inFlight[address] > 1) state->overlapped = true;
      state->changed.notify_all();
      state->changed.wait(lock, [&] { return state->releasedAll || state->permits[address] > 0; });
      if (!state->releasedAll) --state->permits[address];
      --state->inFlight[address];
      return LaunchOutcome{.opened = answer};
    };
  }
  void release(const std::string& address) {
    const std::scoped_lock lock(state_->mutex);
    ++state_->permits[address];
    state_->changed.notify_all();
  }
  void releaseAll() {
    const std::scoped_lock lock(state_->mutex);
    state_->releasedAll = true;
    state_->changed.notify_all();
  }
  bool waitForStarted(int count) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, 10s, [&] { return state_->started >= count; });
  }
  int started() {
    const std::scoped_lock lock(state_->mutex);
    return state_->started;
  }
  bool overlapped() {
    const std::scoped_lock lock(state_->mutex);
    return state_->overlapped;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, int> permits;
    std::map<std::string, int> inFlight;
    bool releasedAll = false;
    bool overlapped = false;
    int started = 0;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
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

const std::string zelvar = "https://zelvar.uz";
const std::string other = "https://example.org";

TEST(LaunchQueue, OneBlockingCallPerAddressTheRestQueueBehindWithTheirOwnAnswers) {
  BlockingSystem system;
  LaunchQueue queue;
  std::vector<Request> sameAddress;
  for (bool answer : {true, false, true}) {
    sameAddress.push_back(request());
    queue.run(zelvar, sameAddress.back().pending->reply(), system.call(zelvar, answer));
  }
  const Request elsewhere = request();
  queue.run(other, elsewhere.pending->reply(), system.call(other, true));

  // The other address does not wait behind the blocked one.
  ASSERT_TRUE(system.waitForStarted(2));
  system.release(other);
  ASSERT_TRUE(QTest::qWaitFor([&] { return elsewhere.answer->arrived; }, 10000));
  // A worker's round trip later, a second call for the blocked address has not started.
  EXPECT_EQ(system.started(), 2);
  // Then one at a time, in the order asked, each with its own answer.
  for (const Request& r : sameAddress) {
    system.release(zelvar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.answer->arrived; }, 10000));
  }
  EXPECT_FALSE(system.overlapped()) << "two calls for one address were in flight at once";
  EXPECT_EQ(sameAddress[0].answer->value, true);
  EXPECT_EQ(sameAddress[1].answer->value, false);
  EXPECT_EQ(sameAddress[2].answer->value, true);
}

TEST(LaunchQueue, EndedRequestsAndAClosedQueueStartNothing) {
  BlockingSystem system;
  LaunchQueue queue;
  const Request blocking = request();
  queue.run(zelvar, blocking.pending->reply(), system.call(zelvar, true));
  ASSERT_TRUE(system.waitForStarted(1));
  // Times out while queued behind the blocked call: never started once it is its turn.
  const Request timedOut = request(20ms);
  const auto timedOutReply = timedOut.pending->reply();
  queue.run(zelvar, timedOutReply, system.call(zelvar, true));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !timedOutReply.wanted(); }, 10000));
  // Queued when the application starts to quit: dropped.
  const Request dropped = request(200ms);
  const auto droppedReply = dropped.pending->reply();
  queue.run(zelvar, droppedReply, system.call(zelvar, true));
  queue.close();
  const Request afterClose = request(200ms);
  const auto afterCloseReply = afterClose.pending->reply();
  queue.run(zelvar, afterCloseReply, system.call(zelvar, true));

  system.releaseAll();
  ASSERT_TRUE(QTest::qWaitFor([&] { return blocking.answer->arrived; }, 10000));
  EXPECT_EQ(blocking.answer->value, true);
  // The dropped ones end as requests nobody answered.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !droppedReply.wanted() && !afterCloseReply.wanted(); }, 10000));
  EXPECT_EQ(system.started(), 1);
  EXPECT_FALSE(timedOut.answer->arrived || dropped.answer->arrived || afterClose.answer->arrived);
}

}  // namespace
