#pragma once

#include <sys/types.h>

#include <string>

namespace bench {

// A D-Bus session bus of the benchmark's own, as every desktop session has one: dbus-daemon
// started by the constructor and stopped by the destructor. The programs find it through
// DBUS_SESSION_BUS_ADDRESS, so their start-up talks to a bus no other session shares.
class SessionBus {
 public:
  SessionBus();
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  // For DBUS_SESSION_BUS_ADDRESS.
  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

}  // namespace bench
