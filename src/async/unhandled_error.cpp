/*
 * Turns a caught exception into text by rethrowing it and matching its type, and logs that text.
 */
#include "async/unhandled_error.h"

#include <QtGlobal>

namespace async {

std::string describeError(const std::exception_ptr& error) {
  // Rethrowing a null exception_ptr is undefined, so null is answered first.
  if (!error) return "no error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (const char* text) {
    return text ? text : "(null)";
  } catch (const std::string& text) {
    return text;
  } catch (...) {
    return "an exception of unknown type";
  }
}

void reportUnhandledError(const std::exception_ptr& error) noexcept {
  try {
    // Passed as an argument, percent signs in the text stay literal.
    qCritical("Unhandled error: %s", describeError(error).c_str());
  } catch (...) {  // reporting must never throw
  }
}

}  // namespace async
