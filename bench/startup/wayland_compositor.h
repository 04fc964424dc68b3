#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// What a headless compositor saw of one program's toplevel, from the protocol messages it
// received and sent. Times are CLOCK_MONOTONIC in nanoseconds, 0 when the moment never came.
struct WaylandTimeline {
  std::int64_t connectedNs = 0;    // the client asked for the registry
  std::int64_t toplevelNs = 0;     // it gave a surface the toplevel role
  std::int64_t configuredNs = 0;   // the compositor sent the toplevel's first configure
  std::int64_t firstCommitNs = 0;  // the first commit that carried a buffer
  std::int64_t finalCommitNs = 0;  // the commit of the last content, after which none came for the quiet time
  std::int64_t firstDoneNs = 0;    // the first frame callback done after the first buffer's commit
  std::int64_t finalDoneNs = 0;    // ... after the final commit: the compositor has drawn it (0: it did
                                   // not say, as the commit asked for no callback and none was pending)
  std::int64_t rssKbAtFinal = 0;   // the program's VmRSS when the final commit was seen
  int commits = 0;                 // commits that changed the surface (a buffer or damage)
};

// A headless Wayland compositor of the benchmark's own (sway with wlroots' headless backend, or
// mutter with a virtual monitor), logging every protocol message it receives or sends
// (libwayland's server debug log) on a pipe the benchmark reads. So the benchmark sees, from the
// compositor's side, when a program committed a buffer and when the compositor had drawn it
// (the commit's frame callback), without looking into the program. Only the measured program
// is a client. Started by the constructor, stopped by the destructor. Used from one thread.
class WaylandCompositor {
 public:
  enum class Kind { sway, mutter };

  // `session` is the command prefix that runs a program as the session's user (sway refuses
  // root), `bus` the session bus address. Throws std::runtime_error if the compositor is
  // missing or offers no socket within 10 s.
  WaylandCompositor(Kind kind, int width, int height, const std::vector<std::string>& session,
                    const std::string& bus);
  ~WaylandCompositor();
  WaylandCompositor(const WaylandCompositor&) = delete;
  WaylandCompositor& operator=(const WaylandCompositor&) = delete;

  const std::string& display() const { return display_; }        // for WAYLAND_DISPLAY
  const std::string& runtimeDir() const { return runtimeDir_; }  // for XDG_RUNTIME_DIR
  const std::string& home() const { return home_; }

  // Follows the toplevel of the client started at `sinceNs` (process `pid`) until its surface
  // has had no new content for `quiet` and the compositor has drawn the last, or `timeout`.
  // Throws std::runtime_error if the compositor ends or no toplevel commits in time.
  WaylandTimeline follow(std::int64_t sinceNs, pid_t pid, std::chrono::milliseconds quiet,
                         std::chrono::milliseconds timeout);

 private:
  void shutDown();

  pid_t pid_ = -1;
  int log_ = -1;
  std::string work_, runtimeDir_, home_, display_, buffer_;
};

// The command prefix that runs a program as the desktop session's user: as root, "nobody"
// (compositors refuse root, and a desktop's programs do not run as it); otherwise nothing.
std::vector<std::string> sessionUser();

}  // namespace bench
