#pragma once

#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace bench {

// Tells the start-up benchmark, on standard output, that a milestone was reached and when:
// one line "<event> <CLOCK_MONOTONIC ns>". The clock is the runner's too, so it can subtract
// its own spawn time. Written unbuffered, so the line leaves at once.
inline void reportMilestone(const char* event) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[96];
  const int n = std::snprintf(line, sizeof line, "%s %lld\n", event,
                              static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
  if (n <= 0) return;
  // A runner that has gone away gets nothing; the program goes on regardless.
  [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line, static_cast<size_t>(n));
}

}  // namespace bench
