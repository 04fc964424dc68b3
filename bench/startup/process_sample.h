#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>

namespace bench {

// What /proc says about a running process at one moment: its resident memory, the CPU time
// it has used and how often its threads have slept and woken. Differences of two samples give
// the cost of the time between them.
struct ProcessSample {
  std::int64_t rssKb = 0;          // VmRSS
  std::int64_t anonKb = 0;         // RssAnon
  std::int64_t fileKb = 0;         // RssFile + RssShmem
  std::int64_t majorFaults = 0;    // page faults that had to read from disk
  std::int64_t cpuTicks = 0;       // utime + stime, all threads, in clock ticks
  std::int64_t cpuNs = 0;          // on-CPU time of all threads, ended ones too
  std::int64_t mainCpuNs = 0;      // the same, main thread only
  std::int64_t mainVoluntary = 0;  // voluntary context switches of the main (UI) thread
  std::int64_t mainInvoluntary = 0;
  std::int64_t allVoluntary = 0;  // ... of all threads
  std::int64_t threads = 0;

  struct Thread {
    std::int64_t cpuNs = 0;
    std::int64_t voluntary = 0;
  };
  std::map<pid_t, Thread> byThread;

  // Throws std::runtime_error if the process is gone.
  static ProcessSample of(pid_t pid);
};

// What the threads alive at `after` did since `before` (threads started in between count from
// nothing); threads that ended in between are counted apart, as their figures went with them.
struct ThreadActivity {
  std::int64_t cpuNs = 0;
  std::int64_t voluntary = 0;
  std::int64_t ended = 0;
};
ThreadActivity activityBetween(const ProcessSample& before, const ProcessSample& after);

// The process's resident memory (VmRSS) alone, read cheaply enough to take after every frame:
// one small /proc file, where ProcessSample reads every thread's. 0 if the process is gone.
std::int64_t residentKb(pid_t pid);

}  // namespace bench
