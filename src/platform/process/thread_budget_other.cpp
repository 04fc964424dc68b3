#include "platform/process/thread_budget.h"

#include <limits>

// macOS and Windows: no task limit a desktop program meets.

namespace process {

long spareTasks() { return std::numeric_limits<long>::max(); }

bool threadsToSpare() { return true; }

}  // namespace process
