#pragma once

#include <exception>
#include <string>
#include <utility>

namespace async {

// The text form of a caught failure: what() for standard exceptions, a fixed text otherwise.
std::string describeError(const std::exception_ptr& error);

// The toolkit's default handling of a failure nobody caught: one diagnostic line on
// standard error (through Qt's message handler), and the application goes on.
void reportUnhandledError(const std::exception_ptr& error) noexcept;

// Runs a handler so that no exception leaves it into Qt's event loop.
template <typename F>
void runGuarded(F&& handler) noexcept {
  try {
    std::forward<F>(handler)();
  } catch (...) {
    reportUnhandledError(std::current_exception());
  }
}

}  // namespace async
