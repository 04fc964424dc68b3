/*
 * Programs are started with posix_spawn, and a ChildProcess is also listened to through a pipe.
 * Bytes from the pipe gather in a buffer, readLine cuts whole lines from it, and waitFor looks
 * through those lines for a milestone. Lines it passes over are gone, so milestones must be
 * awaited in the order the program prints them. stop reaps the program and forgets its pid, so a
 * later call or the destructor does not signal it again.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <thread>

namespace bench {

namespace {

// The result points into `strings`, which must outlive it and stay unchanged until the spawn call
// has returned. The closing null ends the list, as exec expects.
std::vector<char*> pointers(const std::vector<std::string>& strings) {
  std::vector<char*> result;
  result.reserve(strings.size() + 1);
  for (const auto& s : strings) result.push_back(const_cast<char*>(s.c_str()));
  result.push_back(nullptr);
  return result;
}

}  // namespace

std::int64_t monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// The caller owns the returned pid and has to reap it.
pid_t spawnQuiet(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                 int outputFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (outputFd < 0) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
  }
  auto argv = pointers(args);
  auto envp = pointers(environment);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
    throw std::runtime_error("cannot start " + args[0] + " (is it installed?): " + std::strerror(error));
  return pid;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& environment, const std::string& errorLog)
    : program_(program) {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of programs started later; the dup2 copy on the child's
  // standard output does not inherit the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  output_ = fds[0];

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  auto argvPointers = pointers(argv);
  auto envPointers = pointers(environment);

  spawnedAtNs_ = monotonicNs();
  const int error =
      posix_spawn(&pid_, program.c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go, or read would not see end of file when the program exits.
  close(fds[1]);
  if (error != 0) {
    // The destructor does not run after a throwing constructor, so the read end is closed here.
    close(output_);
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) stop();
  if (output_ >= 0) close(output_);
}

// A partial line stays in the buffer for the next call, and a chunk holding several lines is
// handed out one by one without reading again.
std::optional<std::string> ChildProcess::readLine(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (const auto end = buffer_.find('\n'); end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Less than a whole millisecond left truncates to 0 and counts as expired. Lines already
    // buffered are still returned, as they are looked at first.
    if (left.count() <= 0) return std::nullopt;
    pollfd fd{.fd = output_, .events = POLLIN, .revents = 0};
    const int ready = poll(&fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char chunk[512];
    const ssize_t n = read(output_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;  // the program closed its output: it has ended
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

std::int64_t ChildProcess::waitFor(std::string_view event, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::optional<std::string> line = readLine(deadline);
    if (!line) break;
    const std::string_view text = *line;
    // The space must follow at once: "first" does not match "first-frame 120", while "first-frame"
    // does and yields 120.
    if (text.size() > event.size() && text.starts_with(event) && text[event.size()] == ' ')
      return std::stoll(std::string(text.substr(event.size() + 1)));
  }
  throw std::runtime_error(program_ + " did not report \"" + std::string(event) + "\" within " +
                           std::to_string(timeout.count()) + " ms");
}

int ChildProcess::stop() {
  if (pid_ <= 0) return 0;
  int status = 0;
  kill(pid_, SIGTERM);
  // 200 tries 10 ms apart give the program about two seconds to leave by itself before SIGKILL.
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return status;
}

}  // namespace bench
