#include "platform/process/thread_budget.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>

namespace process {

namespace {

// The whole file, empty when unreadable; read(2), not a file stream, which would set up
// libstdc++'s locale, 0.4 MiB of resident pages on every start that nothing else needs. These
// /proc and cgroup files are small: anything past the cap is left unread.
std::string readSmallFile(const std::string& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  constexpr std::size_t cap = std::size_t{64} << 10;
  char chunk[4096];
  while (text.size() < cap) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  return text;
}

// A pids.max or pids.current value; "max" and anything unreadable count as no limit.
long readCount(const std::string& path) {
  const std::string text = readSmallFile(path);
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin != end && (*begin == ' ' || *begin == '\t' || *begin == '\n')) ++begin;
  long value = 0;
  if (std::from_chars(begin, end, value).ec != std::errc{}) return std::numeric_limits<long>::max();
  return value;
}

// The fewest tasks left to start in the pids cgroup `group` (below `root`) and its ancestors,
// whose limits all hold.
long spareIn(const std::string& root, std::string group) {
  long spare = std::numeric_limits<long>::max();
  for (;;) {
    const std::string dir = root + group;
    const long max = readCount(dir + "/pids.max");
    if (max != std::numeric_limits<long>::max()) {
      const long current = readCount(dir + "/pids.current");
      if (current != std::numeric_limits<long>::max()) spare = std::min(spare, max - current);
    }
    if (group.empty() || group == "/") return spare;
    const auto slash = group.rfind('/');
    group.resize(slash == std::string::npos ? 0 : slash);
  }
}

}  // namespace

long spareTasks() {
  // "ID:controllers:path" lines: cgroup v1's pids controller, or v2's single hierarchy ("0::").
  const std::string cgroups = readSmallFile("/proc/self/cgroup");
  long spare = std::numeric_limits<long>::max();
  std::string_view rest = cgroups;
  while (!rest.empty()) {
    const auto newline = rest.find('\n');
    const std::string_view line = rest.substr(0, newline);
    rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
    const auto first = line.find(':');
    const auto second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string path(line.substr(second + 1));
    if (controllers == "pids")
      spare = std::min(spare, spareIn("/sys/fs/cgroup/pids", path));
    else if (controllers.empty() && line.starts_with("0:"))
      spare = std::min(spare, spareIn("/sys/fs/cgroup", path));
  }
  return spare;
}

bool threadsToSpare() { return spareTasks() >= helperTasks; }

}  // namespace process
