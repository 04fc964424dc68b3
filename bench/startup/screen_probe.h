#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace bench {

// What the X server showed of one program's window, seen from outside the program. Times are
// CLOCK_MONOTONIC in nanoseconds, 0 when the moment never came.
struct ScreenTimeline {
  std::int64_t mappedNs = 0;        // the server told us the window was mapped
  std::int64_t firstContentNs = 0;  // the first read-back whose pixels are not all one colour
  std::int64_t finalContentNs = 0;  // the first read-back equal to the window's last content
  std::int64_t rssKbAtFinal = 0;    // the program's VmRSS when that read-back was taken
  int distinctFrames = 0;           // how many different contents the window went through
  // The final content as read back: width × height pixels of 4 bytes, blue green red unused.
  int width = 0, height = 0;
  std::vector<std::uint8_t> finalPixels;
};

// Writes `timeline`'s final content as a binary PPM image; false if it cannot.
bool writePpm(const ScreenTimeline& timeline, const std::string& path);

// Watches the top-level windows of an X server with XDamage and reads a window back each time
// the server reports damage to it, so the benchmark can tell when the program's content
// really reached the screen without trusting the program's own report. Connect before the
// program is started, so its window's mapping is not missed. Used from one thread.
class ScreenProbe {
 public:
  // Throws std::runtime_error if the display cannot be opened or has no DAMAGE extension.
  explicit ScreenProbe(const std::string& display);
  ~ScreenProbe();
  ScreenProbe(const ScreenProbe&) = delete;
  ScreenProbe& operator=(const ScreenProbe&) = delete;

  // Waits for the first top-level window of `pid` to be mapped, then follows its content
  // until it has stayed unchanged for `quiet` (or `timeout` since the call has passed).
  // Throws std::runtime_error if no window of `pid` is mapped within `timeout`.
  ScreenTimeline follow(pid_t pid, std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);

 private:
  bool ownedBy(std::uint32_t window, pid_t pid);

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  std::uint8_t damageEvent_ = 0;
  std::uint32_t pidAtom_ = 0;
};

}  // namespace bench
