#include "platform/process/thread_budget.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>

namespace process {

namespace {

// A pids.max or pids.current value; "max" and anything unreadable count as no limit.
long readCount(const std::string& path) {
  std::ifstream file(path);
  long value = 0;
  if (!(file >> value)) return std::numeric_limits<long>::max();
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
  std::ifstream cgroups("/proc/self/cgroup");
  long spare = std::numeric_limits<long>::max();
  for (std::string line; std::getline(cgroups, line);) {
    const auto first = line.find(':');
    const auto second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    if (controllers == "pids")
      spare = std::min(spare, spareIn("/sys/fs/cgroup/pids", path));
    else if (controllers.empty() && line.compare(0, 2, "0:") == 0)
      spare = std::min(spare, spareIn("/sys/fs/cgroup", path));
  }
  return spare;
}

bool threadsToSpare() { return spareTasks() >= helperTasks; }

}  // namespace process
