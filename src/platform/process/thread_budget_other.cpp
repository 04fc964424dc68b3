#include "platform/process/thread_budget.h"

// macOS and Windows: no task limit a desktop program meets.

namespace process {

bool threadsToSpare() { return true; }

}  // namespace process
