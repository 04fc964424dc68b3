// Start-up benchmark: the application against a bare Qt Widgets program, on every platform it
// ships for: X11 (an Xvfb of its own), Wayland (a headless mutter and a headless sway of its
// own) and Windows (the Windows build under Wine, on an Xvfb). Starts the shipped program and
// the bare one interleaved (and on Linux the benchmark host), takes from outside each program
// when its window was there and when its final content was on screen, and its resident memory
// then; prints medians, the ratio with a bootstrap 95 % interval, and one table for all. On
// X11 it also breaks the benchmark host's start down and measures the idle cost.
//
//   zelvar-startup-bench [--runs=N] [--platforms=x11,mutter,sway,wine] [--cold-cache]
//                        [--idle-seconds=S] [--stderr=FILE] [--shots=DIR] [--program=PATH]
//                        [--windows-build=DIR] [--wine-path=DIRS]
//
// --cold-cache drops the page cache before every start (root only; it slows the whole machine).
// --shots=DIR writes each program's final content on X11, as read back, to DIR/<program>.ppm.
// --program=PATH measures that build of zelvar in place of this build's (to compare two).
// --windows-build=DIR is the Windows build holding zelvar.exe and bare-qt-window.exe, and
// --wine-path the folders of their DLLs (';'-separated, as WINEPATH). A platform whose tools
// are missing is skipped with a line saying so.
//
// The bare window and the benchmark host are looked for next to this one; the shipped program
// where this build made it.
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <QtGlobal>

#include "child_process.h"
#include "process_sample.h"
#include "screen_probe.h"
#include "session_bus.h"
#include "wayland_compositor.h"
#include "wine_prefix.h"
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
// The size the programs open at: sway's output is made to fit it.
constexpr int windowWidth = 800, windowHeight = 600;

struct Settings {
  int runs = 31;
  int idleSeconds = 10;
  bool coldCache = false;
  std::vector<std::string> platforms{"x11", "mutter", "sway", "wine"};
  std::string errorLog = "/dev/null";
  std::string shotsDir;                  // where each program's last final content goes, if anywhere
  std::string program = ZELVAR_PROGRAM;  // the shipped program, or another build of it
  std::string windowsBuild;
  std::string winePath;
};

struct Program {
  const char* label;
  std::string path;
  std::vector<std::string> args;
  // What it reports on its standard output, in order (the benchmark builds only).
  std::vector<const char*> milestones;
};

// One start, as the display server saw it and as the program reported it. Times are from just
// before the process was created, in ms; a milestone the program does not report stays 0.
struct StartSample {
  double mappedMs = 0;
  double firstContentMs = 0;
  double onScreenMs = 0;
  double rssMiB = 0;
  double cpuMs = 0;
  int frames = 0;
  std::vector<double> milestonesMs;
  std::vector<double> seenMs;  // what the compositor saw, in the order of waylandStages
};

// How one platform starts a program and watches it: spawns it, follows it to its final content.
using Starter = std::function<StartSample(const Program&)>;

const char* const waylandStages[] = {"connected", "toplevel", "configured", "1st buffer", "final drawn"};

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

// The ratio of the medians, with a 95 % interval from resampling both sets (percentile
// bootstrap, a fixed seed so that a table can be reproduced from its runs).
struct Ratio {
  double value, low, high;
};

Ratio ratioOfMedians(const std::vector<double>& top, const std::vector<double>& bottom) {
  std::mt19937_64 random(31);
  std::vector<double> ratios, a(top.size()), b(bottom.size());
  constexpr int resamples = 4000;
  ratios.reserve(resamples);
  std::uniform_int_distribution<std::size_t> pickTop(0, top.size() - 1), pickBottom(0, bottom.size() - 1);
  for (int r = 0; r < resamples; ++r) {
    for (auto& x : a) x = top[pickTop(random)];
    for (auto& x : b) x = bottom[pickBottom(random)];
    ratios.push_back(median(a) / median(b));
  }
  std::sort(ratios.begin(), ratios.end());
  return {median(top) / median(bottom), ratios[resamples * 25 / 1000], ratios[resamples * 975 / 1000]};
}

std::vector<double> values(const std::vector<StartSample>& samples, double StartSample::*field) {
  std::vector<double> out;
  out.reserve(samples.size());
  for (const auto& s : samples) out.push_back(s.*field);
  return out;
}

void dropPageCache() {
  sync();
  std::ofstream drop("/proc/sys/vm/drop_caches");
  drop << "3\n";
  drop.flush();
  if (!drop) throw std::runtime_error("cannot drop the page cache (--cold-cache needs root)");
}

// One unmeasured start of each fills the caches; then `runs` rounds, rotating which goes first
// so none always follows another.
std::vector<std::vector<StartSample>> measure(const std::vector<const Program*>& programs,
                                              const Starter& start, const Settings& settings) {
  for (const Program* p : programs) start(*p);
  std::vector<std::vector<StartSample>> samples(programs.size());
  // A start follows the previous program's final content by the quiet interval, 30 frames of a
  // compositor's 60 Hz clock: each would begin at nearly the same point of its frame, and a
  // program's time to its next frame would be the same in every run rather than spread over a
  // frame as a user's start is. A pause of up to one frame before each start spreads them, the
  // same pauses on every invocation.
  std::mt19937 phases(20261219);
  std::uniform_int_distribution<int> phaseUs(0, 16666);
  for (int i = 0; i < settings.runs; ++i)
    for (std::size_t k = 0; k < programs.size(); ++k) {
      const std::size_t which = (static_cast<std::size_t>(i) + k) % programs.size();
      if (settings.coldCache) dropPageCache();
      std::this_thread::sleep_for(std::chrono::microseconds(phaseUs(phases)));
      samples[which].push_back(start(*programs[which]));
    }
  return samples;
}

// The program's own reports are in its output pipe by now, in the order it made them.
void readMilestones(const Program& program, ChildProcess& child, StartSample& sample) {
  for (const char* milestone : program.milestones)
    sample.milestonesMs.push_back(
        static_cast<double>(child.waitFor(milestone, startTimeout) - child.spawnedAtNs()) / 1e6);
}

StartSample startOnX(const Program& program, const std::string& path, const std::vector<std::string>& args,
                     bench::ScreenProbe& probe, const std::vector<std::string>& env,
                     const Settings& settings) {
  ChildProcess child(path, args, env, settings.errorLog);
  const bench::ScreenTimeline seen = probe.follow(child.pid(), contentQuiet, startTimeout);
  if (seen.finalContentNs == 0) throw std::runtime_error(program.path + " showed no content in time");
  if (!settings.shotsDir.empty()) {
    // Under Wine the program is wine's argument.
    const std::string& file = args.empty() ? path : args.back();
    const auto shot =
        std::filesystem::path(settings.shotsDir) / (std::filesystem::path(file).filename().string() + ".ppm");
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
                     .milestonesMs = {},
                     .seenMs = {}};
  readMilestones(program, child, sample);
  child.stop();
  return sample;
}

StartSample startOnWayland(const Program& program, bench::WaylandCompositor& compositor,
                           const std::vector<std::string>& env, const Settings& settings) {
  std::vector<std::string> command = bench::sessionUser();
  command.push_back(program.path);
  command.insert(command.end(), program.args.begin(), program.args.end());
  // posix_spawn wants a path: the session prefix's program is looked up here.
  const std::string path = command.front().starts_with('/') ? command.front() : "/usr/bin/" + command.front();
  ChildProcess child(path, {command.begin() + 1, command.end()}, env, settings.errorLog);
  const bench::WaylandTimeline seen =
      compositor.follow(child.spawnedAtNs(), child.pid(), contentQuiet, startTimeout);
  const auto ms = [&](std::int64_t ns) {
    return ns ? static_cast<double>(ns - child.spawnedAtNs()) / 1e6 : 0.0;
  };
  StartSample sample{.mappedMs = ms(seen.firstCommitNs),
                     .firstContentMs = ms(seen.firstDoneNs),
                     .onScreenMs = ms(seen.finalCommitNs),
                     .rssMiB = static_cast<double>(seen.rssKbAtFinal) / 1024,
                     .cpuMs = static_cast<double>(ProcessSample::of(child.pid()).cpuNs) / 1e6,
                     .frames = seen.commits,
                     .milestonesMs = {},
                     .seenMs = {ms(seen.connectedNs), ms(seen.toplevelNs), ms(seen.configuredNs),
                                ms(seen.firstCommitNs), ms(seen.finalDoneNs)}};
  readMilestones(program, child, sample);
  child.stop();
  return sample;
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

// The first line of `command`'s output, or "" (a tool's version for the table).
std::string firstLineOf(const std::string& command) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return {};
  char line[256] = {};
  const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  std::string text = got ? line : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

bool installed(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    if (access((dirs.substr(at, end - at) + "/" + tool).c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

// The table's name of a milestone the programs report.
std::string stageName(std::string_view milestone) {
  if (milestone == "first-frame") return "frame reported";
  std::string name(milestone);
  std::replace(name.begin(), name.end(), '-', ' ');
  return name;
}

// One platform's outcome, for the closing table.
struct Outcome {
  std::string platform;
  std::string method;
  std::string skipped;  // why, if it was
  std::vector<double> bare, zelvar;
  double bareRss = 0, zelvarRss = 0;
  std::string load;
};

void printStarts(const std::vector<const Program*>& programs,
                 const std::vector<std::vector<StartSample>>& samples, const char* mapped,
                 const char* firstContent, const char* frames) {
  std::printf("  %-24s %9s %9s %21s %10s %8s %7s\n", "", mapped, firstContent, "final content", "VmRSS MiB",
              "CPU ms", frames);
  std::printf("  %-24s %9s %9s %21s %10s\n", "", "ms", "ms", "ms (min - max)", "at final");
  for (std::size_t k = 0; k < programs.size(); ++k) {
    const auto& v = samples[k];
    const Figure onScreen = figure(v, [](const StartSample& s) { return s.onScreenMs; });
    std::printf("  %-24s %9.1f %9.1f %9.1f (%4.0f - %4.0f) %10.1f %8.1f %7.0f\n", programs[k]->label,
                figure(v, [](const StartSample& s) { return s.mappedMs; }).median,
                figure(v, [](const StartSample& s) { return s.firstContentMs; }).median, onScreen.median,
                onScreen.min, onScreen.max, figure(v, [](const StartSample& s) { return s.rssMiB; }).median,
                figure(v, [](const StartSample& s) { return s.cpuMs; }).median,
                figure(v, [](const StartSample& s) { return static_cast<double>(s.frames); }).median);
  }
  const Ratio frame = ratioOfMedians(values(samples[1], &StartSample::onScreenMs),
                                     values(samples[0], &StartSample::onScreenMs));
  const double rss =
      median(values(samples[1], &StartSample::rssMiB)) / median(values(samples[0], &StartSample::rssMiB));
  std::printf(
      "  ratio Zelvar / bare Qt: final content on screen %.3f (95 %% interval %.3f - %.3f; target <= 1.00, "
      "%s),"
      " VmRSS %.3f (target <= 1.03, %s)\n",
      frame.value, frame.low, frame.high, frame.value <= 1.00 ? "met" : "MISSED", rss,
      rss <= 1.03 ? "met" : "MISSED");
}

// The programs' own reports (and on Wayland the compositor's view) by stage, in medians.
void printStages(const std::vector<const Program*>& programs,
                 const std::vector<std::vector<StartSample>>& samples, bool wayland) {
  const char* stages[] = {"main entered", "main returned", "root built", "first paint", "frame reported"};
  std::printf("  %-24s", "");
  for (const char* stage : stages) std::printf(" %14s", stage);
  if (wayland)
    for (const char* stage : waylandStages) std::printf(" %12s", stage);
  std::printf(" %12s\n", "on screen");
  for (std::size_t k = 0; k < programs.size(); ++k) {
    // On Wayland the compositor's view is there for every program, reports or not: two builds
    // of the program (--program) compare by stage.
    if (programs[k]->milestones.empty() && !wayland) continue;
    std::printf("  %-24s", programs[k]->label);
    std::size_t m = 0;
    for (const char* stage : stages) {
      const auto& reported = programs[k]->milestones;
      if (std::find_if(reported.begin(), reported.end(),
                       [&](const char* name) { return stageName(name) == stage; }) == reported.end()) {
        std::printf(" %14s", "-");
        continue;
      }
      std::printf(" %14.1f",
                  figure(samples[k], [m](const StartSample& s) { return s.milestonesMs[m]; }).median);
      ++m;
    }
    if (wayland)
      for (std::size_t w = 0; w < std::size(waylandStages); ++w) {
        // A moment the compositor did not report in a run is left out of its median.
        std::vector<double> seen;
        for (const StartSample& s : samples[k])
          if (s.seenMs[w] > 0) seen.push_back(s.seenMs[w]);
        if (seen.empty())
          std::printf(" %12s", "-");
        else
          std::printf(" %12.1f", median(seen));
      }
    std::printf(" %12.1f\n", figure(samples[k], [](const StartSample& s) { return s.onScreenMs; }).median);
  }
}

Outcome outcomeOf(const std::string& platform, const std::string& method,
                  const std::vector<std::vector<StartSample>>& samples) {
  return {.platform = platform,
          .method = method,
          .skipped = {},
          .bare = values(samples[0], &StartSample::onScreenMs),
          .zelvar = values(samples[1], &StartSample::onScreenMs),
          .bareRss = median(values(samples[0], &StartSample::rssMiB)),
          .zelvarRss = median(values(samples[1], &StartSample::rssMiB)),
          .load = loadAverage()};
}

Outcome runX11(const Settings& settings, const Program& bare, const Program& shipped, const Program& app) {
  bench::XvfbServer xvfb;
  const bench::SessionBus bus;
  bench::ScreenProbe probe(xvfb.display());
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.starts_with("DISPLAY=") || entry.starts_with("QT_QPA_PLATFORM=") ||
        entry.starts_with("WAYLAND_DISPLAY=") || entry.starts_with("DBUS_SESSION_BUS_ADDRESS="))
      continue;
    env.push_back(entry);
  }
  env.insert(env.end(), {"DISPLAY=" + xvfb.display(), "DBUS_SESSION_BUS_ADDRESS=" + bus.address(),
                         "QT_QPA_PLATFORM=xcb"});
  std::printf(
      "X11: Xvfb %s (1280x1024x24), a session bus of its own; seen from outside with XDamage and "
      "read-backs\n",
      xvfb.display().c_str());

  const std::vector<const Program*> programs{&bare, &shipped, &app};
  const auto samples = measure(
      programs, [&](const Program& p) { return startOnX(p, p.path, p.args, probe, env, settings); },
      settings);
  printStarts(programs, samples, "mapped", "1st non-", "frames");
  std::printf(
      "  (final content: the first read-back equal to the window's content once it has stayed unchanged for\n"
      "   %lld ms; 1st non-uniform: the first read-back not all one colour; frames: distinct contents read "
      "back;\n"
      "   CPU: all threads until then; VmRSS: when the final content was read back)\n",
      static_cast<long long>(contentQuiet.count()));
  std::printf("  Where the time goes (medians, ms from process creation; the programs' own reports):\n");
  printStages(programs, samples, false);
  std::printf(
      "  (main entered: the dynamic loader and static initialisers are done; main returned: the\n"
      "   application object, the window and the program's main; root built: the shell and the home\n"
      "   card; first paint: the window's first paint event; frame reported: after that round of\n"
      "   painting; on screen: the final content read back from the server)\n");
  Outcome outcome = outcomeOf("X11 (Xvfb)", "X server read-back (XDamage)", samples);

  std::printf("  Idle cost over %d s with nothing happening, from %lld s after the milestone:\n",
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
      "   that ended during the interval, whose own figures are not counted)\n\n");
  return outcome;
}

Outcome runWayland(bench::WaylandCompositor::Kind kind, const Settings& settings, const Program& bare,
                   const Program& shipped, const Program& app) {
  const bool sway = kind == bench::WaylandCompositor::Kind::sway;
  const std::string name = sway ? "sway" : "mutter";
  const std::string version = firstLineOf(sway ? "sway --version" : "mutter --version");
  const std::vector<std::string> session = bench::sessionUser();
  const bench::SessionBus bus(session);
  // sway tiles: its output is the window's size. mutter places the window, decorations and all,
  // on a monitor it fits in.
  const int width = sway ? windowWidth : 1280, height = sway ? windowHeight : 1024;
  bench::WaylandCompositor compositor(kind, width, height, session, bus.address());
  const std::vector<std::string> env{"HOME=" + compositor.home(),
                                     "XDG_RUNTIME_DIR=" + compositor.runtimeDir(),
                                     "WAYLAND_DISPLAY=" + compositor.display(),
                                     "QT_QPA_PLATFORM=wayland",
                                     "DBUS_SESSION_BUS_ADDRESS=" + bus.address(),
                                     "PATH=/usr/bin:/bin",
                                     "LANG=C.UTF-8"};
  std::printf(
      "Wayland, headless %s (%s; %s, %dx%d, 60 Hz), a session bus of its own%s; seen from the compositor's\n"
      "protocol log (libwayland's server debug log, microsecond stamps)\n",
      name.c_str(), version.c_str(),
      sway ? "wlroots' headless backend, pixman" : "a virtual monitor, software GL", width, height,
      session.empty() ? "" : ", all run as nobody");
  const std::vector<const Program*> programs{&bare, &shipped, &app};
  const auto samples = measure(
      programs, [&](const Program& p) { return startOnWayland(p, compositor, env, settings); }, settings);
  printStarts(programs, samples, "1st buf.", "1st drawn", "commits");
  std::printf(
      "  (final content: the compositor received the toplevel's last commit that changed it (a buffer or\n"
      "   damage) before %lld ms without one; it draws it at its next frame, on its 60 Hz clock; 1st buf.: "
      "the\n"
      "   first commit with a buffer; 1st drawn: the first frame callback done after it; commits: those "
      "that\n"
      "   changed the toplevel; VmRSS: when the final commit was logged)\n",
      static_cast<long long>(contentQuiet.count()));
  std::printf(
      "  Where the time goes (medians, ms from process creation; the programs' own reports, then the\n"
      "  compositor's view):\n");
  printStages(programs, samples, true);
  for (std::size_t k = 0; k < programs.size(); ++k) {
    std::vector<double> lag;
    for (const StartSample& s : samples[k])
      if (s.seenMs[4] > 0) lag.push_back(s.seenMs[4] - s.onScreenMs);
    if (!lag.empty())
      std::printf(
          "  %s: the final commit reported drawn %.1f ms after it (median of the %zu of %zu runs that "
          "asked)\n",
          programs[k]->label, median(lag), lag.size(), samples[k].size());
  }
  std::printf(
      "  (connected: the registry asked for; toplevel: a surface given the role; configured: the "
      "compositor's\n"
      "   first configure sent; 1st buffer: its first commit with a buffer; final drawn: the first frame "
      "callback\n"
      "   done after the final commit, in the runs that asked for one; on screen: the final commit)\n\n");
  return outcomeOf("Wayland, " + name, "final commit, compositor's log", samples);
}

Outcome runWine(const Settings& settings) {
  const std::string dir = settings.windowsBuild;
  const Program bare{"bare Qt (Windows)", "/usr/bin/wine", {dir + "/bare-qt-window.exe"}, {}};
  const Program shipped{"Zelvar (Windows)", "/usr/bin/wine", {dir + "/zelvar.exe"}, {}};
  // "wine-8.0 (Debian 8.0~repack-4)" -> "Wine 8.0"
  std::string version = firstLineOf("wine --version");
  version = "Wine " + version.substr(version.find('-') + 1, version.find(' ') - version.find('-') - 1);
  bench::XvfbServer xvfb;
  bench::ScreenProbe probe(xvfb.display());
  const bench::WinePrefix prefix(xvfb.display(), settings.winePath);
  std::printf(
      "Windows under %s: the Windows build, on Xvfb %s (1280x1024x24), a prefix of its own with its server\n"
      "and services running; seen from outside, as on X11, with XDamage and read-backs of the window\n",
      version.c_str(), xvfb.display().c_str());
  const std::vector<const Program*> programs{&bare, &shipped};
  const auto samples = measure(
      programs,
      [&](const Program& p) { return startOnX(p, p.path, p.args, probe, prefix.environment(), settings); },
      settings);
  printStarts(programs, samples, "mapped", "1st non-", "frames");
  std::printf("  (as on X11; VmRSS: the Wine process's, Wine's own libraries included)\n\n");
  return outcomeOf("Windows, " + version, "X server read-back (XDamage)", samples);
}

Settings parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--runs=")) {
      s.runs = std::max(1, std::stoi(arg.substr(7)));
    } else if (arg.starts_with("--idle-seconds=")) {
      s.idleSeconds = std::max(1, std::stoi(arg.substr(15)));
    } else if (arg == "--cold-cache") {
      s.coldCache = true;
    } else if (arg.starts_with("--platforms=")) {
      s.platforms.clear();
      std::string list = arg.substr(12);
      for (std::size_t at = 0; at <= list.size();) {
        const std::size_t end = std::min(list.find(',', at), list.size());
        const std::string name = list.substr(at, end - at);
        if (name != "x11" && name != "mutter" && name != "sway" && name != "wine")
          throw std::invalid_argument("unknown platform " + name + " (known: x11, mutter, sway, wine)");
        s.platforms.push_back(name);
        at = end + 1;
      }
    } else if (arg.starts_with("--stderr=")) {
      s.errorLog = arg.substr(9);
    } else if (arg.starts_with("--shots=")) {
      s.shotsDir = arg.substr(8);
    } else if (arg.starts_with("--program=")) {
      s.program = arg.substr(10);
    } else if (arg.starts_with("--windows-build=")) {
      s.windowsBuild = arg.substr(16);
    } else if (arg.starts_with("--wine-path=")) {
      s.winePath = arg.substr(12);
    } else {
      throw std::invalid_argument(
          "unknown option " + arg +
          " (known: --runs=N --platforms=LIST --cold-cache --idle-seconds=S --stderr=FILE"
          " --shots=DIR --program=PATH --windows-build=DIR --wine-path=DIRS)");
    }
  }
  if (s.coldCache && geteuid() != 0)
    throw std::invalid_argument("--cold-cache drops the page cache: run it as root");
  return s;
}

// Why `platform` cannot be measured here, or "".
std::string missingFor(const std::string& platform, const Settings& settings) {
  const auto need = [](std::initializer_list<const char*> tools) {
    for (const char* tool : tools)
      if (!installed(tool)) return std::string(tool) + " is not installed";
    return std::string();
  };
  if (platform == "x11") return need({"Xvfb", "dbus-daemon"});
  const bool asNobody = geteuid() == 0;
  if (platform == "mutter")
    return need(asNobody ? std::initializer_list<const char*>{"mutter", "dbus-daemon", "setpriv"}
                         : std::initializer_list<const char*>{"mutter", "dbus-daemon"});
  if (platform == "sway")
    return need(asNobody ? std::initializer_list<const char*>{"sway", "dbus-daemon", "setpriv"}
                         : std::initializer_list<const char*>{"sway", "dbus-daemon"});
  if (std::string why = need({"wine", "wineserver", "wineboot", "Xvfb"}); !why.empty()) return why;
  if (settings.windowsBuild.empty()) return "no Windows build given (--windows-build=DIR)";
  for (const char* exe : {"zelvar.exe", "bare-qt-window.exe"})
    if (!std::filesystem::exists(settings.windowsBuild + "/" + exe))
      return settings.windowsBuild + "/" + exe + " is missing";
  return {};
}

int run(int argc, char** argv) {
  // Each platform's figures as they come, also into a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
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

  utsname system{};
  uname(&system);
  std::printf("Start-up benchmark: %d runs of each program, interleaved, on %zu platform(s)%s\n",
              settings.runs, settings.platforms.size(),
              settings.coldCache ? "; the page cache dropped before every start (the whole machine's)" : "");
  std::printf("Machine: %ld CPUs, %s; Linux %s; Qt %s; load average %s\n\n", sysconf(_SC_NPROCESSORS_ONLN),
              cpuModel().c_str(), system.release, qVersion(), loadAverage().c_str());

  std::vector<Outcome> outcomes;
  bool failed = false;
  for (const std::string& platform : settings.platforms) {
    const std::string label = platform == "x11"      ? "X11 (Xvfb)"
                              : platform == "mutter" ? "Wayland, mutter"
                              : platform == "sway"   ? "Wayland, sway"
                                                     : "Windows (Wine)";
    if (const std::string why = missingFor(platform, settings); !why.empty()) {
      std::printf("%s: skipped, %s\n\n", label.c_str(), why.c_str());
      outcomes.push_back({.platform = label,
                          .method = {},
                          .skipped = "skipped: " + why,
                          .bare = {},
                          .zelvar = {},
                          .load = {}});
      continue;
    }
    try {
      if (platform == "x11")
        outcomes.push_back(runX11(settings, bare, shipped, app));
      else if (platform == "wine")
        outcomes.push_back(runWine(settings));
      else
        outcomes.push_back(runWayland(platform == "sway" ? bench::WaylandCompositor::Kind::sway
                                                         : bench::WaylandCompositor::Kind::mutter,
                                      settings, bare, shipped, app));
    } catch (const std::exception& e) {
      failed = true;
      std::printf("%s: failed, %s\n\n", label.c_str(), e.what());
      outcomes.push_back({.platform = label,
                          .method = {},
                          .skipped = std::string("failed: ") + e.what(),
                          .bare = {},
                          .zelvar = {},
                          .load = {}});
    }
    std::fflush(stdout);
  }

  std::printf(
      "Final content on screen, from process creation (medians of %d interleaved runs each; the ratio\n"
      "Zelvar / bare Qt with its bootstrap 95 %% interval; targets: ratio <= 1.00, VmRSS ratio <= 1.03):\n",
      settings.runs);
  std::printf("  %-22s %-30s %9s %9s %24s %9s %9s %7s %15s\n", "platform", "seen as", "bare ms", "Zelvar ms",
              "ratio (95 % interval)", "bare MiB", "Zelvar", "ratio", "load after");
  for (const Outcome& o : outcomes) {
    if (!o.skipped.empty()) {
      std::printf("  %-22s %s\n", o.platform.c_str(), o.skipped.c_str());
      continue;
    }
    const Ratio r = ratioOfMedians(o.zelvar, o.bare);
    const double rss = o.zelvarRss / o.bareRss;
    std::printf("  %-22s %-30s %9.1f %9.1f %8.3f (%.3f - %.3f) %s %9.1f %9.1f %6.3f%s %15s\n",
                o.platform.c_str(), o.method.c_str(), median(o.bare), median(o.zelvar), r.value, r.low,
                r.high, r.value <= 1.00 ? " " : "!", o.bareRss, o.zelvarRss, rss, rss <= 1.03 ? " " : "!",
                o.load.c_str());
  }
  std::printf("  (! marks a figure above its target)\n");
  return failed ? 1 : 0;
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
