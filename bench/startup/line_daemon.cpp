/*
 * A pipe serves as the start signal: the server gets the write end, and the constructor gathers
 * bytes until a newline comes, the pipe closes or a wait for data runs out. Without a full line
 * the server is killed and reaped, and the constructor throws.
 */
#include "line_daemon.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "child_process.h"

extern char** environ;

namespace bench {

LineDaemon::LineDaemon(const std::function<std::vector<std::string>(int fd)>& commandLine,
                       const std::string& what) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  // Only the read end is closed on exec; the write end must reach the server under the number its
  // command line names.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const std::vector<std::string> args = commandLine(fds[1]);
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  try {
    pid_ = spawnQuiet(args, environment);
  } catch (...) {
    close(fds[0]);
    close(fds[1]);
    throw;
  }
  // With this copy closed, a server that dies early ends the read at once.
  close(fds[1]);

  pollfd fd{.fd = fds[0], .events = POLLIN, .revents = 0};
  while (line_.find('\n') == std::string::npos && poll(&fd, 1, 10'000) > 0) {
    char chunk[256];
    const ssize_t n = read(fds[0], chunk, sizeof chunk);
    if (n <= 0) break;
    line_.append(chunk, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (line_.find('\n') == std::string::npos) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error(args[0] + " did not report " + what + " within 10 s");
  }
  line_.resize(line_.find('\n'));
}

LineDaemon::~LineDaemon() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace bench
