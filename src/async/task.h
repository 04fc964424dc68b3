#pragma once

#include <coroutine>
#include <exception>

#include "async/unhandled_error.h"

namespace async {

// A run that nobody waits on: it starts at once, lives until its last co_await has
// answered, and hands a failure that ends it to the toolkit's unhandled-error report.
class Task {
 public:
  struct promise_type {
    Task get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { reportUnhandledError(std::current_exception()); }
  };
};

}  // namespace async
