#pragma once

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <QtTest/QTest>

#include "async/future.h"
#include "async/task.h"
#include "async/unhandled_error.h"

// What a request answered, as a test sees it once the event loop has delivered it.
template <typename T>
struct Answer {
  bool arrived = false;
  std::optional<T> value;
  std::optional<std::string> error;
};

namespace answer_detail {
template <typename T>
async::Task collect(async::Future<T> future, std::shared_ptr<Answer<T>> answer) {
  try {
    answer->value = co_await future;
  } catch (...) {
    answer->error = async::describeError(std::current_exception());
  }
  answer->arrived = true;
}
}  // namespace answer_detail

// Awaits `future` from a run, turning the event loop until it answers (or `limit` passes,
// so a lost answer fails the test instead of hanging it). Answers must never arrive inside
// the request itself.
template <typename T>
Answer<T> awaitAnswer(async::Future<T> future, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto answer = std::make_shared<Answer<T>>();
  answer_detail::collect(std::move(future), answer);
  EXPECT_FALSE(answer->arrived) << "the answer arrived inside the request, not through the event loop";
  EXPECT_TRUE(QTest::qWaitFor([&] { return answer->arrived; }, static_cast<int>(limit.count())))
      << "no answer within " << limit.count() << " ms";
  return *answer;
}
