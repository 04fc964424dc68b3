#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace bench {

// A helper server the benchmark starts and stops (Xvfb, dbus-daemon): it is given a pipe's
// descriptor on its command line and writes one line there once it accepts connections. The
// constructor waits up to 10 s for that line; the destructor stops the server.
class LineDaemon {
 public:
  // `commandLine` makes the arguments (the program first) from the descriptor's number; `what`
  // names the line in the error when none comes.
  LineDaemon(const std::function<std::vector<std::string>(int fd)>& commandLine, const std::string& what);
  ~LineDaemon();
  LineDaemon(const LineDaemon&) = delete;
  LineDaemon& operator=(const LineDaemon&) = delete;

  // The line the server wrote, without its newline.
  const std::string& line() const { return line_; }

 private:
  pid_t pid_ = -1;
  std::string line_;
};

}  // namespace bench
