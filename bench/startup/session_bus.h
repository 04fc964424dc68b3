#pragma once

#include <string>
#include <vector>

#include "line_daemon.h"

namespace bench {

// A D-Bus session bus of the benchmark's own, as every desktop session has one: dbus-daemon
// started by the constructor and stopped by the destructor. The programs find it through
// DBUS_SESSION_BUS_ADDRESS, so their start-up talks to a bus no other session shares.
class SessionBus {
 public:
  // `asUser` is a command prefix that runs the bus as the session's user, if not this one.
  explicit SessionBus(const std::vector<std::string>& asUser = {});
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  // For DBUS_SESSION_BUS_ADDRESS.
  const std::string& address() const { return daemon_.line(); }

 private:
  LineDaemon daemon_;
};

}  // namespace bench
