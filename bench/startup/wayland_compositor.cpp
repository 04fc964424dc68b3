/*
 * Runs sway or mutter headless as a child process and works out, from the protocol log it writes
 * to a pipe, when one client's window was committed and drawn. The constructor makes a temporary
 * directory, starts the child and waits for its socket; follow then reads the pipe, parse cuts
 * each line into a Message, and a lambda sorts the messages into the timeline. The pipe and
 * buffer_ outlive a call of follow, so the next call reads on from there and drops older messages
 * by their time. Stamps are turned into monotonic time first, as the caller's start time is
 * compared with them.
 */
#include "wayland_compositor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "child_process.h"
#include "process_sample.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// One line of libwayland's debug log: "[1353943.245]  -> wl_callback@26.done(1234)" (an event
// the compositor sent) or "[1353943.245] wl_surface@18.commit()" (a request it received).
struct Message {
  std::int64_t atNs = 0;
  bool event = false;
  // The views point into the line given to parse, which in follow is part of buffer_. They end
  // with the erase there, so whatever must last is copied into a std::string.
  std::string_view object;  // "wl_surface@18"
  std::string_view name;    // "commit"
  std::string_view args;    // what is between the brackets
};

// The log stamps a message with CLOCK_REALTIME in microseconds, kept in 32 bits and printed as
// milliseconds; the message was logged moments ago, so the wrap is undone from the time now.
std::int64_t monotonicOfStamp(std::string_view stamp) {
  std::uint32_t us = 0;
  // Only digits count, so "1353943.245" gives 1353943245 microseconds. Unsigned arithmetic wraps
  // without harm.
  for (const char c : stamp)
    if (c >= '0' && c <= '9') us = us * 10 + static_cast<std::uint32_t>(c - '0');
  timespec real{};
  clock_gettime(CLOCK_REALTIME, &real);
  const auto nowUs = static_cast<std::uint32_t>(static_cast<std::uint64_t>(real.tv_sec) * 1'000'000ULL +
                                                static_cast<std::uint64_t>(real.tv_nsec / 1000));
  // With us = 4294967000 and nowUs = 500 the difference is 796 microseconds, right across the
  // wrap. It holds for messages younger than 2^32 microseconds, about 71 minutes.
  const std::uint32_t ago = nowUs - us;  // modulo 2^32
  return monotonicNs() - static_cast<std::int64_t>(ago) * 1000;
}

std::optional<Message> parse(std::string_view line) {
  if (!line.starts_with('[')) return std::nullopt;  // the compositor's own log
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  Message m;
  m.atNs = monotonicOfStamp(line.substr(1, close - 1));
  line.remove_prefix(close + 1);
  while (line.starts_with(' ')) line.remove_prefix(1);
  if (line.starts_with("-> ")) {
    m.event = true;
    line.remove_prefix(3);
  }
  // Each search starts at the previous hit, and one that starts at npos finds nothing, so a single
  // check of all three afterwards is enough.
  const auto at = line.find('@');
  const auto dot = line.find('.', at);
  const auto open = line.find('(', dot);
  if (at == std::string_view::npos || dot == std::string_view::npos || open == std::string_view::npos)
    return std::nullopt;
  m.object = line.substr(0, dot);
  m.name = line.substr(dot + 1, open - dot - 1);
  // The last bracket is taken, so brackets inside the arguments stay in them; without a closing
  // one, the rest of the line is used.
  const auto end = line.rfind(')');
  m.args =
      line.substr(open + 1, (end == std::string_view::npos || end < open ? line.size() : end) - open - 1);
  return m;
}

// "new id xdg_surface@20, wl_surface@18" -> the n-th "iface@id" among the arguments.
std::string_view objectArgument(std::string_view args, int n) {
  // n counts from 0: in the example above 0 gives "xdg_surface@20" and 1 gives "wl_surface@18". An
  // n past the last argument gives an empty view.
  for (int i = 0;; ++i) {
    const auto comma = args.find(", ");
    std::string_view arg = args.substr(0, comma);
    if (arg.starts_with("new id ")) arg.remove_prefix(7);
    if (i == n) return arg;
    if (comma == std::string_view::npos) return {};
    args.remove_prefix(comma + 2);
  }
}

}  // namespace

std::vector<std::string> sessionUser() {
  // The constructor also reads an empty prefix as "same user" and then leaves the directories'
  // owner alone.
  if (geteuid() != 0) return {};
  return {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
}

WaylandCompositor::WaylandCompositor(Kind kind, int width, int height,
                                     const std::vector<std::string>& session, const std::string& bus) {
  char pattern[] = "/tmp/zelvar-bench-wayland.XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  work_ = pattern;
  runtimeDir_ = work_ + "/run";
  home_ = work_ + "/home";
  // mkdtemp makes the directory with mode 0700; the session's user must be able to pass through it
  // to reach run and home.
  chmod(work_.c_str(), 0755);
  mkdir(runtimeDir_.c_str(), 0700);
  mkdir(home_.c_str(), 0755);
  if (!session.empty())
    for (const auto& dir : {runtimeDir_, home_})
      if (chown(dir.c_str(), 65534, 65534) != 0)
        throw std::runtime_error("cannot give " + dir + " to nobody: " + std::strerror(errno));

  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  std::vector<std::string> args = session;
  std::vector<std::string> env{"HOME=" + home_, "XDG_RUNTIME_DIR=" + runtimeDir_,  "PATH=/usr/bin:/bin",
                               "LANG=C.UTF-8",  "DBUS_SESSION_BUS_ADDRESS=" + bus, "WAYLAND_DEBUG=server"};
  if (kind == Kind::sway) {
    const std::string config = work_ + "/sway.conf";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before sway is started.
    std::ofstream(config) << "output HEADLESS-1 resolution " << size
                          << "\ndefault_border none\ngaps inner 0\nxwayland disable\n";
    args.insert(args.end(), {"sway", "-c", config});
    env.insert(env.end(), {"WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1"});
  } else {
    args.insert(args.end(), {"mutter", "--headless", "--wayland", "--no-x11", "--virtual-monitor", size,
                             "--wayland-display=wayland-bench"});
  }

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  // A start's messages fit, so the compositor never waits for the benchmark to read them.
  fcntl(fds[0], F_SETPIPE_SZ, 1 << 20);
  log_ = fds[0];
  // Only the reading end becomes non-blocking: follow can drain it and then wait in poll with a
  // time limit.
  fcntl(log_, F_SETFL, O_NONBLOCK);
  try {
    pid_ = spawnQuiet(args, env, fds[1]);
  } catch (...) {
    // A constructor that throws gets no destructor call, so everything made so far is released
    // here.
    close(fds[1]);
    close(log_);
    std::filesystem::remove_all(work_);
    throw;
  }
  // With this copy of the writing end left open, read would never return 0, which is how follow
  // learns that the compositor has ended.
  close(fds[1]);

  // Ready once its socket is there (sway names its own).
  const auto deadline = Clock::now() + 10s;
  while (display_.empty() && Clock::now() < deadline) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(runtimeDir_, error)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("wayland-") && !name.ends_with(".lock") && entry.is_socket()) display_ = name;
    }
    // The child ended early and is reaped by this call. Clearing pid_ keeps shutDown from
    // signalling a number the system may have given to another process.
    if (display_.empty() && waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    if (display_.empty()) std::this_thread::sleep_for(20ms);  // polling for the socket to appear
  }
  if (display_.empty()) {
    shutDown();
    throw std::runtime_error(std::string(kind == Kind::sway ? "sway" : "mutter") +
                             " offered no Wayland socket within 10 s");
  }
}

WaylandCompositor::~WaylandCompositor() { shutDown(); }

// Each member is reset once released, so a second call does nothing. The child is waited for
// before its directory is removed, as it may still be using it.
void WaylandCompositor::shutDown() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  if (log_ >= 0) close(log_);
  log_ = -1;
  if (!work_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(work_, ignored);
    work_.clear();
  }
}

WaylandTimeline WaylandCompositor::follow(std::int64_t sinceNs, pid_t pid, std::chrono::milliseconds quiet,
                                          std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  WaylandTimeline t;
  // Set by the first get_xdg_surface only, so surfaces the client makes later, such as popups, are
  // not followed.
  std::string xdgSurface, surface;  // "xdg_surface@20", "wl_surface@18"
  // Set by an attach or damage, cleared by the commit that applies it; commits without new content
  // neither count nor restart the quiet time.
  bool pendingContent = false;
  // The surface's frame callbacks not yet done. One done after a commit says the compositor has
  // drawn that commit's state, whichever commit asked for it (a commit need not ask).
  std::vector<std::string> callbacks;
  // In log order and so ascending, which the binary search in drawnAfter needs.
  std::vector<std::int64_t> dones;
  struct Commit {
    std::int64_t atNs;
    std::int64_t rssKb;
  };
  std::vector<Commit> commits;
  auto lastChange = Clock::now();
  // With dones at 100 and 250, a commit at 120 gives 250 and one at 300 gives 0.
  const auto drawnAfter = [&](std::int64_t ns) {
    const auto done = std::lower_bound(dones.begin(), dones.end(), ns);
    return done == dones.end() ? 0 : *done;
  };

  const auto take = [&](const Message& m) {
    if (m.atNs < sinceNs) return;  // the previous client's
    if (!m.event && m.object == "wl_display@1" && m.name == "get_registry") {
      if (!t.connectedNs) t.connectedNs = m.atNs;
    } else if (!m.event && m.name == "get_xdg_surface" && xdgSurface.empty()) {
      xdgSurface = objectArgument(m.args, 0);
      surface = objectArgument(m.args, 1);
    } else if (!m.event && m.name == "get_toplevel" && m.object == xdgSurface) {
      t.toplevelNs = m.atNs;
    } else if (m.event && m.name == "configure" && m.object == xdgSurface) {
      if (!t.configuredNs) t.configuredNs = m.atNs;
    } else if (!m.event && m.object == surface && !surface.empty()) {
      if (m.name == "attach" || m.name == "damage" || m.name == "damage_buffer") {
        pendingContent = true;
      } else if (m.name == "frame") {
        // The new callback's name, such as "wl_callback@26", is the object its done event will
        // carry.
        callbacks.emplace_back(objectArgument(m.args, 0));
      } else if (m.name == "commit") {
        if (pendingContent) {
          // Memory is sampled when the line is read, not at the stamped time, so it lags the
          // commit a little.
          commits.push_back({m.atNs, residentKb(pid)});
          lastChange = Clock::now();
        }
        pendingContent = false;
      }
    } else if (m.event && m.name == "done") {
      // wl_display.sync is answered by a done as well, so only callbacks the surface asked for
      // count. The name is erased because libwayland reuses ids.
      if (const auto c = std::find(callbacks.begin(), callbacks.end(), m.object); c != callbacks.end()) {
        callbacks.erase(c);
        dones.push_back(m.atNs);
      }
    }
  };

  for (;;) {
    // Everything logged so far, line by line.
    char chunk[1 << 16];
    ssize_t n;
    // An empty pipe gives -1 and ends the loop; 0 means that no writer is left.
    while ((n = read(log_, chunk, sizeof chunk)) > 0) {
      buffer_.append(chunk, static_cast<std::size_t>(n));
      std::size_t start = 0;
      for (std::size_t end; (end = buffer_.find('\n', start)) != std::string::npos; start = end + 1)
        if (const auto m = parse(std::string_view(buffer_).substr(start, end - start))) take(*m);
      // An unfinished last line stays for the next read to complete.
      buffer_.erase(0, start);
    }
    if (n == 0) throw std::runtime_error("the compositor has ended");
    const auto now = Clock::now();
    const bool drawn = !commits.empty() && drawnAfter(commits.back().atNs);
    // A last commit that asked for no frame callback, with none pending, is never reported drawn:
    // a few frames are waited for, no more.
    if (!commits.empty() && now - lastChange >= quiet && (drawn || now - lastChange >= quiet + 100ms)) break;
    // Reaching the deadline is an error only if nothing was committed; otherwise the timeline so
    // far is returned.
    if (now >= deadline) break;
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    if (!commits.empty())
      wait =
          std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(quiet - (now - lastChange)));
    pollfd p{.fd = log_, .events = POLLIN, .revents = 0};
    // With quiet at 500 ms and 540 ms gone, the wait comes out as -40; at least 1 ms is used,
    // since a negative timeout would make poll wait without limit.
    poll(&p, 1, static_cast<int>(std::max<std::int64_t>(wait.count(), 1)));
  }
  if (commits.empty())
    throw std::runtime_error("no toplevel of process " + std::to_string(pid) + " committed in time");
  t.commits = static_cast<int>(commits.size());
  t.firstCommitNs = commits.front().atNs;
  t.firstDoneNs = drawnAfter(commits.front().atNs);
  t.finalCommitNs = commits.back().atNs;
  t.finalDoneNs = drawnAfter(commits.back().atNs);
  t.rssKbAtFinal = commits.back().rssKb;
  return t;
}

}  // namespace bench
