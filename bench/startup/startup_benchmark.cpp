// Start-up benchmark: the application against a bare Qt Widgets program, on an X server of
// its own. Starts both in alternation, measures each whole process from its creation to its
// first frame and its resident memory at that frame, then the idle cost of each over a quiet
// interval, and prints medians and ratios.
//
//   zelvar-startup-bench [--runs=N] [--idle-seconds=S] [--stderr=FILE]
//
// The two programs are looked for next to this one.
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QtGlobal>

#include "child_process.h"
#include "process_sample.h"
#include "xvfb_server.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using bench::ChildProcess;
using bench::ProcessSample;

constexpr auto startTimeout = 30s;
// The idle interval starts this long after the milestone, once the frame's own round of
// events (the server's replies to it) is over.
constexpr auto settleTime = 1s;

struct Settings {
  int runs = 15;
  int idleSeconds = 10;
  std::string errorLog = "/dev/null";
};

struct Program {
  const char* label;
  std::string path;
  std::vector<std::string> args;
};

struct StartSample {
  double firstFrameMs;
  ProcessSample memory;
};

std::vector<std::string> childEnvironment(const std::string& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.starts_with("DISPLAY=") || entry.starts_with("QT_QPA_PLATFORM=") ||
        entry.starts_with("WAYLAND_DISPLAY="))
      continue;
    env.push_back(entry);
  }
  env.push_back("DISPLAY=" + display);
  env.emplace_back("QT_QPA_PLATFORM=xcb");
  return env;
}

StartSample startOnce(const Program& program, const std::vector<std::string>& env, const Settings& settings) {
  ChildProcess child(program.path, program.args, env, settings.errorLog);
  const std::int64_t frame = child.waitFor("first-frame", startTimeout);
  StartSample sample{.firstFrameMs = static_cast<double>(frame - child.spawnedAtNs()) / 1e6,
                     .memory = ProcessSample::of(child.pid())};
  child.stop();
  return sample;
}

template <typename T>
double median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? static_cast<double>(values[n / 2])
               : (static_cast<double>(values[n / 2 - 1]) + values[n / 2]) / 2.0;
}

struct Summary {
  double frameMs, frameMin, frameMax;
  double cpuMs;
  double majorFaults;
  double rssMiB, anonMiB, fileMiB;
};

Summary summarize(const std::vector<StartSample>& samples) {
  std::vector<double> frames;
  std::vector<std::int64_t> cpu, faults, rss, anon, file;
  for (const auto& s : samples) {
    frames.push_back(s.firstFrameMs);
    cpu.push_back(s.memory.cpuNs);
    faults.push_back(s.memory.majorFaults);
    rss.push_back(s.memory.rssKb);
    anon.push_back(s.memory.anonKb);
    file.push_back(s.memory.fileKb);
  }
  return {median(frames),
          *std::min_element(frames.begin(), frames.end()),
          *std::max_element(frames.begin(), frames.end()),
          median(cpu) / 1e6,
          median(faults),
          median(rss) / 1024,
          median(anon) / 1024,
          median(file) / 1024};
}

struct IdleCost {
  double cpuMs;  // utime + stime
  double cpuNsAll;
  double cpuNsMain;
  std::int64_t mainVoluntary;
  std::int64_t mainInvoluntary;
  std::int64_t allVoluntary;
  std::int64_t threads;
  std::int64_t threadsEnded;
};

// Starts `program`, waits for `milestone`, then measures what the quiet interval costs it.
IdleCost idleCost(const Program& program, const char* milestone, const std::vector<std::string>& env,
                  const Settings& settings) {
  ChildProcess child(program.path, program.args, env, settings.errorLog);
  child.waitFor("first-frame", startTimeout);
  if (std::strcmp(milestone, "first-frame") != 0) child.waitFor(milestone, startTimeout);
  std::this_thread::sleep_for(settleTime);
  const ProcessSample before = ProcessSample::of(child.pid());
  std::this_thread::sleep_for(std::chrono::seconds(settings.idleSeconds));
  const ProcessSample after = ProcessSample::of(child.pid());
  child.stop();
  const bench::ThreadActivity activity = bench::activityBetween(before, after);
  return {.cpuMs = static_cast<double>(after.cpuTicks - before.cpuTicks) * 1000.0 /
                   static_cast<double>(sysconf(_SC_CLK_TCK)),
          .cpuNsAll = static_cast<double>(activity.cpuNs),
          .cpuNsMain = static_cast<double>(after.mainCpuNs - before.mainCpuNs),
          .mainVoluntary = after.mainVoluntary - before.mainVoluntary,
          .mainInvoluntary = after.mainInvoluntary - before.mainInvoluntary,
          .allVoluntary = activity.voluntary,
          .threads = after.threads,
          .threadsEnded = activity.ended};
}

std::string cpuModel() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("model name")) return line.substr(line.find(':') + 2);
  return "unknown CPU";
}

Settings parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--runs="))
      s.runs = std::max(1, std::stoi(arg.substr(7)));
    else if (arg.starts_with("--idle-seconds="))
      s.idleSeconds = std::max(1, std::stoi(arg.substr(15)));
    else if (arg.starts_with("--stderr="))
      s.errorLog = arg.substr(9);
    else
      throw std::invalid_argument("unknown option " + arg +
                                  " (known: --runs=N --idle-seconds=S --stderr=FILE)");
  }
  return s;
}

int run(int argc, char** argv) {
  const Settings settings = parse(argc, argv);
  const auto here = std::filesystem::canonical("/proc/self/exe").parent_path();
  const Program bare{"bare Qt", (here / "bare-qt-window").string(), {}};
  const Program app{"Zelvar", (here / "zelvar-bench-host").string(), {}};
  for (const auto* p : {&bare, &app})
    if (!std::filesystem::exists(p->path)) throw std::runtime_error(p->path + " is missing: build it first");

  bench::XvfbServer xvfb;
  const auto env = childEnvironment(xvfb.display());
  utsname system{};
  uname(&system);
  std::printf("Start-up benchmark: %d runs of each program, alternating, on Xvfb %s (1280x1024x24)\n",
              settings.runs, xvfb.display().c_str());
  std::printf("Machine: %ld CPUs, %s; Linux %s; Qt %s\n\n", sysconf(_SC_NPROCESSORS_ONLN), cpuModel().c_str(),
              system.release, qVersion());

  // One unmeasured start of each fills the page cache and the font caches.
  startOnce(bare, env, settings);
  startOnce(app, env, settings);
  std::vector<StartSample> bareSamples, appSamples;
  for (int i = 0; i < settings.runs; ++i) {
    // Alternate which one goes first, so neither always follows the other.
    if (i % 2 == 0) {
      bareSamples.push_back(startOnce(bare, env, settings));
      appSamples.push_back(startOnce(app, env, settings));
    } else {
      appSamples.push_back(startOnce(app, env, settings));
      bareSamples.push_back(startOnce(bare, env, settings));
    }
  }
  const Summary b = summarize(bareSamples);
  const Summary a = summarize(appSamples);
  std::printf("Process start to first frame, and resident memory at that frame (medians):\n");
  std::printf("  %-8s %9s %17s %7s %7s %10s %9s %9s\n", "", "frame ms", "(min - max)", "CPU ms", "majflt",
              "VmRSS MiB", "anon MiB", "file MiB");
  for (const auto& [label, s] : {std::pair{bare.label, b}, std::pair{app.label, a}})
    std::printf("  %-8s %9.1f %7.1f - %7.1f %7.1f %7.0f %10.1f %9.1f %9.1f\n", label, s.frameMs, s.frameMin,
                s.frameMax, s.cpuMs, s.majorFaults, s.rssMiB, s.anonMiB, s.fileMiB);
  const double frameRatio = a.frameMs / b.frameMs;
  const double rssRatio = a.rssMiB / b.rssMiB;
  std::printf(
      "  ratio Zelvar / bare Qt: first frame %.3f (target <= 1.15, %s), memory %.3f (target <= 1.20, %s),"
      " CPU to first frame %.3f\n",
      frameRatio, frameRatio <= 1.15 ? "met" : "MISSED", rssRatio, rssRatio <= 1.2 ? "met" : "MISSED",
      a.cpuMs / b.cpuMs);
  std::printf(
      "  (frame: from just before the process was created to its report of the first frame; CPU: all its\n"
      "   threads' time on a CPU until then; majflt: page faults that read from disk; memory: VmRSS right\n"
      "   after the report)\n\n");

  std::printf("Idle cost over %d s with nothing happening, from %lld s after the milestone:\n",
              settings.idleSeconds, static_cast<long long>(settleTime.count()));
  std::printf("  %-40s %8s %10s %10s %11s %11s %8s %6s\n", "", "CPU ms", "CPU us all", "CPU us UI",
              "UI wakeups", "all wakeups", "threads", "ended");
  struct IdleCase {
    const char* label;
    Program program;
    const char* milestone;
  };
  const IdleCase cases[] = {
      {"bare Qt, after its first frame", bare, "first-frame"},
      {"Zelvar, after its first frame", app, "first-frame"},
      {"Zelvar, after About opened and closed", {app.label, app.path, {"--tour=about"}}, "tour-done"},
      {"Zelvar, after About + licence page", {app.label, app.path, {"--tour=licenses"}}, "tour-done"},
  };
  for (const auto& c : cases) {
    const IdleCost cost = idleCost(c.program, c.milestone, env, settings);
    std::printf("  %-40s %8.0f %10.0f %10.0f %11lld %11lld %8lld %6lld\n", c.label, cost.cpuMs,
                cost.cpuNsAll / 1e3, cost.cpuNsMain / 1e3, static_cast<long long>(cost.mainVoluntary),
                static_cast<long long>(cost.allVoluntary), static_cast<long long>(cost.threads),
                static_cast<long long>(cost.threadsEnded));
  }
  std::printf(
      "  (CPU ms: utime+stime from /proc/PID/stat, 10 ms resolution; CPU us: schedstat; wakeups: voluntary\n"
      "   context switches of the UI thread and of all threads; threads: alive at the end; ended: threads\n"
      "   that ended during the interval, whose own figures are not counted)\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelvar-startup-bench: %s\n", e.what());
    return 1;
  }
}
