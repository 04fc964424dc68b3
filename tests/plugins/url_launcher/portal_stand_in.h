#pragma once

#include <gio/gio.h>

#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QProcess>

// The desktop portal's OpenURI, as far as a sandboxed GIO uses it: a private session bus
// (its own dbus-daemon, at the address the environment names) on which this stand-in owns
// org.freedesktop.portal.Desktop and records every address it is asked to open, holding
// each request open as a portal does while the user chooses an application. It serves from a thread of its
// own: GIO's portal client makes blocking calls, which a stand-in on the caller's thread could never answer.
class PortalStandIn {
 public:
  PortalStandIn();
  ~PortalStandIn();
  PortalStandIn(const PortalStandIn&) = delete;
  PortalStandIn& operator=(const PortalStandIn&) = delete;

  // The addresses it was asked to open, one a line.
  std::string opened() const {
    const std::scoped_lock lock(mutex_);
    return opened_;
  }

 private:
  static void onMethodCall(GDBusConnection* connection, const char* sender, const char* path,
                           const char* interface, const char* method, GVariant* parameters,
                           GDBusMethodInvocation* invocation, void* self);

  void serve(std::promise<std::string>& ready);

  QProcess daemon_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread server_;
  mutable std::mutex mutex_;
  std::string opened_;
  std::vector<GDBusMethodInvocation*> held_;
};
