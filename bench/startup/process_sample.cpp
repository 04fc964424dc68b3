#include "process_sample.h"

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bench {

std::int64_t residentKb(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  std::int64_t pages = 0, resident = 0;
  statm >> pages >> resident;
  static const long pageKb = sysconf(_SC_PAGESIZE) / 1024;
  return resident * pageKb;
}

namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The number after "key:" at the start of a line of a /proc status file, or 0 when absent.
std::int64_t statusField(const std::string& status, std::string_view key) {
  for (std::size_t at = status.find(key); at != std::string::npos; at = status.find(key, at + 1)) {
    const std::size_t colon = at + key.size();
    if ((at == 0 || status[at - 1] == '\n') && colon < status.size() && status[colon] == ':')
      return std::stoll(status.substr(colon + 1));
  }
  return 0;
}

std::int64_t schedstatNs(const std::filesystem::path& task) {
  return std::stoll(readFile(task / "schedstat"));
}

}  // namespace

ProcessSample ProcessSample::of(pid_t pid) {
  const std::filesystem::path proc = "/proc/" + std::to_string(pid);
  ProcessSample s;
  const std::string status = readFile(proc / "status");
  s.rssKb = statusField(status, "VmRSS");
  s.anonKb = statusField(status, "RssAnon");
  s.fileKb = statusField(status, "RssFile") + statusField(status, "RssShmem");
  s.threads = statusField(status, "Threads");

  // Fields after the command name, which is in parentheses and may hold spaces: majflt is the
  // 10th of them, utime and stime the 12th and 13th.
  const std::string stat = readFile(proc / "stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int i = 1; i <= 13 && fields >> field; ++i) {
    if (i == 10) s.majorFaults = std::stoll(field);
    if (i >= 12) s.cpuTicks += std::stoll(field);
  }

  const std::filesystem::path mainTask = proc / "task" / std::to_string(pid);
  for (const auto& task : std::filesystem::directory_iterator(proc / "task")) {
    try {
      const std::string taskStatus = readFile(task.path() / "status");
      const std::int64_t ns = schedstatNs(task.path());
      const std::int64_t voluntary = statusField(taskStatus, "voluntary_ctxt_switches");
      s.cpuNs += ns;
      s.allVoluntary += voluntary;
      s.byThread[static_cast<pid_t>(std::stol(task.path().filename().string()))] = {ns, voluntary};
      if (task.path() == mainTask) {
        s.mainCpuNs = ns;
        s.mainVoluntary = statusField(taskStatus, "voluntary_ctxt_switches");
        s.mainInvoluntary = statusField(taskStatus, "nonvoluntary_ctxt_switches");
      }
    } catch (const std::runtime_error&) {
      // A thread that ended while we looked is left out.
    }
  }
  // The process's own clock counts the threads that have ended too (start-up helpers).
  clockid_t clock{};
  timespec used{};
  if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &used) == 0)
    s.cpuNs = static_cast<std::int64_t>(used.tv_sec) * 1000000000 + used.tv_nsec;
  return s;
}

ThreadActivity activityBetween(const ProcessSample& before, const ProcessSample& after) {
  ThreadActivity activity;
  for (const auto& [tid, thread] : after.byThread) {
    const auto earlier = before.byThread.find(tid);
    const ProcessSample::Thread start =
        earlier == before.byThread.end() ? ProcessSample::Thread{} : earlier->second;
    activity.cpuNs += thread.cpuNs - start.cpuNs;
    activity.voluntary += thread.voluntary - start.voluntary;
  }
  for (const auto& [tid, thread] : before.byThread)
    if (!after.byThread.contains(tid)) ++activity.ended;
  return activity;
}

}  // namespace bench
