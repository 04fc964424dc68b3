#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// A program the benchmark starts, with its standard output on a pipe it reads milestone lines
// from ("<event> <CLOCK_MONOTONIC ns>"); its standard error goes to `errorLog` or nowhere.
// Stopped (SIGTERM, then SIGKILL) and reaped when destroyed. Used from one thread.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& environment, const std::string& errorLog = "/dev/null");
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // CLOCK_MONOTONIC just before the process was created.
  std::int64_t spawnedAtNs() const { return spawnedAtNs_; }

  // Waits for the milestone `event` and returns the time the program gave with it. Throws
  // std::runtime_error if the program exits, or says nothing of it, within `timeout`.
  std::int64_t waitFor(std::string_view event, std::chrono::milliseconds timeout);
  // Ends the program and returns how it ended (waitpid status).
  int stop();

 private:
  std::optional<std::string> readLine(std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int output_ = -1;
  std::string buffer_;
  std::int64_t spawnedAtNs_ = 0;
  std::string program_;
};

// CLOCK_MONOTONIC now, in nanoseconds: the clock the programs' milestones use.
std::int64_t monotonicNs();

// Starts args[0], looked up in PATH, with `environment`, its input from /dev/null and its output
// and errors on `outputFd` (/dev/null when -1), so that nothing it leaves running holds the
// benchmark's own output open. Returns its pid; throws std::runtime_error if it cannot start.
pid_t spawnQuiet(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                 int outputFd = -1);

}  // namespace bench
