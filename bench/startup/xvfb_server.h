#pragma once

#include <string>

#include "line_daemon.h"

namespace bench {

// An X server of the benchmark's own: Xvfb on a display it picks itself among the free ones
// (-displayfd), started by the constructor and stopped by the destructor.
class XvfbServer {
 public:
  explicit XvfbServer(const std::string& screen = "1280x1024x24");
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // ":N", for DISPLAY.
  const std::string& display() const { return display_; }

 private:
  LineDaemon daemon_;
  std::string display_;
};

}  // namespace bench
