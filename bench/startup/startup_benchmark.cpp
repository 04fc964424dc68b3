// Start-up benchmark: the application against a bare Qt Widgets program, on an X server of
// its own. Starts the shipped program, the bare one and the benchmark host interleaved, takes
// from the X server when each window was mapped and when its final content was there, and its
// resident memory then; breaks the benchmark host's start down by its own reports; then
// measures the idle cost of each over a quiet interval, and prints medians and ratios.
//
//   zelvar-startup-bench [--runs=N] [--idle-seconds=S] [--stderr=FILE] [--shots=DIR] [--program=PATH]
//
// --shots=DIR writes each program's final content, as read back, to DIR/<program>.ppm.
// --program=PATH measures that build of zelvar in place of this build's (to compare two).
//
// The bare window and the benchmark host are looked for next to this one; the shipped program
// where this build made it.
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
#include "screen_probe.h"
#include "session_bus.h"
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
// A window whose content has not changed for this long is taken as finished.
constexpr auto contentQuiet = 500ms;

struct Settings {
  int runs = 21;
  int idleSeconds = 10;
  std::string errorLog = "/dev/null";
  std::string shotsDir;                  // where each program's last final content goes, if anywhere
  std::string program = ZELVAR_PROGRAM;  // the shipped program, or another build of it
};

struct Program {
  const char* label;
  std::string path;
  std::vector<std::string> args;
  // What it reports on its standard output, in order (the benchmark builds only).
  std::vector<const char*> milestones;
};

// One start, as the X server saw it and as the program reported it. Times are from just
// before the process was created, in ms; a milestone the program does not report stays 0.
struct StartSample {
  double mappedMs = 0;
  double firstContentMs = 0;
  double onScreenMs = 0;
  double rssMiB = 0;
  double cpuMs = 0;
  int frames = 0;
  std::vector<double> milestonesMs;
};

std::vector<std::string> childEnvironment(const std::string& display, const std::string& bus) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.starts_with("DISPLAY=") || entry.starts_with("QT_QPA_PLATFORM=") ||
        entry.starts_with("WAYLAND_DISPLAY=") || entry.starts_with("DBUS_SESSION_BUS_ADDRESS="))
      continue;
    env.push_back(entry);
  }
  env.push_back("DISPLAY=" + display);
  env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus);
  env.emplace_back("QT_QPA_PLATFORM=xcb");
  return env;
}

StartSample startOnce(const Program& program, bench::ScreenProbe& probe, const std::vector<std::string>& env,
                      const Settings& settings) {
  ChildProcess child(program.path, program.args, env, settings.errorLog);
  const bench::ScreenTimeline seen = probe.follow(child.pid(), contentQuiet, startTimeout);
  if (seen.finalContentNs == 0) throw std::runtime_error(program.path + " showed no content in time");
  if (!settings.shotsDir.empty()) {
    const auto shot = std::filesystem::path(settings.shotsDir) /
                      (std::filesystem::path(program.path).filename().string() + ".ppm");
    if (!bench::writePpm(seen, shot.string())) throw std::runtime_error("cannot write " + shot.string());
  }
  const auto ms = [&](std::int64_t ns) {
    return ns ? static_cast<double>(ns - child.spawnedAtNs()) / 1e6 : 0.0;
  };
  StartSample sample{.mappedMs = ms(seen.mappedNs),
                     .firstContentMs = ms(seen.firstContentNs),
                     .onScreenMs = ms(seen.finalContentNs),
                     .rssMiB = static_cast<double>(seen.rssKbAtFinal) / 1024,
                     .cpuMs = static_cast<double>(ProcessSample::of(child.pid()).cpuNs) / 1e6,
                     .frames = seen.distinctFrames,
                     .milestonesMs = {}};
  // The program's own reports are in its output pipe by now, in the order it made them.
  for (const char* milestone : program.milestones)
    sample.milestonesMs.push_back(ms(child.waitFor(milestone, startTimeout)));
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

struct Figure {
  double median, min, max;
};

template <typename Field>
Figure figure(const std::vector<StartSample>& samples, Field field) {
  std::vector<double> values;
  values.reserve(samples.size());
  for (const auto& s : samples) values.push_back(field(s));
  return {median(values), *std::min_element(values.begin(), values.end()),
          *std::max_element(values.begin(), values.end())};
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

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// The table's name of a milestone the programs report.
std::string stageName(std::string_view milestone) {
  if (milestone == "first-frame") return "frame reported";
  std::string name(milestone);
  std::replace(name.begin(), name.end(), '-', ' ');
  return name;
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
    else if (arg.starts_with("--shots="))
      s.shotsDir = arg.substr(8);
    else if (arg.starts_with("--program="))
      s.program = arg.substr(10);
    else
      throw std::invalid_argument(
          "unknown option " + arg +
          " (known: --runs=N --idle-seconds=S --stderr=FILE --shots=DIR --program=PATH)");
  }
  return s;
}

int run(int argc, char** argv) {
  const Settings settings = parse(argc, argv);
  const auto here = std::filesystem::canonical("/proc/self/exe").parent_path();
  const Program bare{"bare Qt", (here / "bare-qt-window").string(), {}, {"main-entered", "first-frame"}};
  const Program shipped{"Zelvar", settings.program, {}, {}};
  const Program app{"Zelvar (benchmark host)",
                    (here / "zelvar-bench-host").string(),
                    {},
                    {"main-entered", "main-returned", "root-built", "first-paint", "first-frame"}};
  for (const auto* p : {&bare, &shipped, &app})
    if (!std::filesystem::exists(p->path)) throw std::runtime_error(p->path + " is missing: build it first");

  bench::XvfbServer xvfb;
  const bench::SessionBus bus;
  bench::ScreenProbe probe(xvfb.display());
  const auto env = childEnvironment(xvfb.display(), bus.address());
  utsname system{};
  uname(&system);
  std::printf(
      "Start-up benchmark: %d runs of each program, interleaved, on Xvfb %s (1280x1024x24), with a session "
      "bus"
      " of its own\n",
      settings.runs, xvfb.display().c_str());
  std::printf("Machine: %ld CPUs, %s; Linux %s; Qt %s; load average %s\n\n", sysconf(_SC_NPROCESSORS_ONLN),
              cpuModel().c_str(), system.release, qVersion(), loadAverage().c_str());

  // One unmeasured start of each fills the page cache and the font caches.
  const Program* programs[] = {&bare, &shipped, &app};
  for (const Program* p : programs) startOnce(*p, probe, env, settings);
  std::vector<StartSample> samples[3];
  for (int i = 0; i < settings.runs; ++i)
    // Rotate which one goes first, so none always follows another.
    for (int k = 0; k < 3; ++k) {
      const int which = (i + k) % 3;
      samples[which].push_back(startOnce(*programs[which], probe, env, settings));
    }

  std::printf(
      "From process creation to the window on the X server (medians, min - max; seen from outside\n"
      "with XDamage and read-backs of the window):\n");
  std::printf("  %-24s %9s %9s %21s %10s %8s %7s\n", "", "mapped", "1st non-", "final content", "VmRSS MiB",
              "CPU ms", "frames");
  std::printf("  %-24s %9s %9s %21s %10s\n", "", "ms", "uniform", "ms (min - max)", "at final");
  Figure onScreen[3], rss[3];
  for (int k = 0; k < 3; ++k) {
    const auto& v = samples[k];
    onScreen[k] = figure(v, [](const StartSample& s) { return s.onScreenMs; });
    rss[k] = figure(v, [](const StartSample& s) { return s.rssMiB; });
    std::printf("  %-24s %9.1f %9.1f %9.1f (%4.0f - %4.0f) %10.1f %8.1f %7.0f\n", programs[k]->label,
                figure(v, [](const StartSample& s) { return s.mappedMs; }).median,
                figure(v, [](const StartSample& s) { return s.firstContentMs; }).median, onScreen[k].median,
                onScreen[k].min, onScreen[k].max, rss[k].median,
                figure(v, [](const StartSample& s) { return s.cpuMs; }).median,
                figure(v, [](const StartSample& s) { return static_cast<double>(s.frames); }).median);
  }
  const double frameRatio = onScreen[1].median / onScreen[0].median;
  const double rssRatio = rss[1].median / rss[0].median;
  std::printf(
      "  ratio Zelvar / bare Qt: final content on screen %.3f (target <= 1.00, %s), VmRSS %.3f"
      " (target <= 1.03, %s)\n",
      frameRatio, frameRatio <= 1.00 ? "met" : "MISSED", rssRatio, rssRatio <= 1.03 ? "met" : "MISSED");
  std::printf(
      "  (final content: the first read-back equal to the window's content once it has stayed unchanged for\n"
      "   %lld ms; frames: distinct contents read back, the black of an unpainted window included; CPU: all\n"
      "   threads until then; VmRSS: when the final content was read back)\n\n",
      static_cast<long long>(contentQuiet.count()));

  std::printf(
      "Where the time goes (medians, ms from process creation; the programs' own reports, then the\n"
      "X server's):\n");
  const char* stages[] = {"main entered", "main returned", "root built", "first paint", "frame reported"};
  std::printf("  %-24s", "");
  for (const char* stage : stages) std::printf(" %14s", stage);
  std::printf(" %14s\n", "on screen");
  for (const int k : {0, 2}) {
    std::printf("  %-24s", programs[k]->label);
    std::size_t m = 0;
    for (const char* stage : stages) {
      const bool reported = std::find_if(programs[k]->milestones.begin(), programs[k]->milestones.end(),
                                         [&](const char* name) { return stageName(name) == stage; }) !=
                            programs[k]->milestones.end();
      if (!reported) {
        std::printf(" %14s", "-");
        continue;
      }
      std::printf(" %14.1f",
                  figure(samples[k], [m](const StartSample& s) { return s.milestonesMs[m]; }).median);
      ++m;
    }
    std::printf(" %14.1f\n", onScreen[k].median);
  }
  std::printf(
      "  (main entered: the dynamic loader and static initialisers are done; main returned: the\n"
      "   application object, the window and the program's main; root built: the shell and the home\n"
      "   card; first paint: the window's first paint event; frame reported: after that round of\n"
      "   painting; on screen: the final content read back from the server)\n\n");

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
      {"Zelvar, after About opened and closed", {app.label, app.path, {"--tour=about"}, {}}, "tour-done"},
      {"Zelvar, after About + licence page", {app.label, app.path, {"--tour=licenses"}, {}}, "tour-done"},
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
