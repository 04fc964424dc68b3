#pragma once

#include <chrono>
#include <memory>

#include <QByteArray>

#include "plugins/url_launcher/launch_queue.h"
#include "plugins/url_launcher/url_launcher_platform.h"

namespace url_launcher {

// The Linux desktop's launcher: GIO's default application for the address's scheme, as
// the desktop's mimeapps.list chooses it. Nothing goes through a shell or xdg-open. GIO is
// loaded on the first request, so that start-up does not pay for it.
//
// Thread: the UI thread. On GLib's event dispatcher (Qt's default on Linux) GIO answers on
// the UI loop itself; on any other dispatcher the launch runs on a worker (LaunchQueue: one
// blocking call per address at a time, none started once the application quits) and its
// answer is queued back to the UI thread.
//
// Timeout: GIO's own steps are not bounded (on a session bus that accepts connections and
// never replies it waits for good, and cancelling it makes it start the browser anyway), so
// the launcher does not wait for GIO's answer for ever: after launchTimeout the request ends
// with no answer, which is not a failure, and GIO is left to finish, opening the browser
// late if its bus wakes up. A late answer is dropped.
class UrlLauncherLinux final : public UrlLauncherPlatform {
 public:
  explicit UrlLauncherLinux(std::chrono::milliseconds launchTimeout = defaultLaunchTimeout);
  ~UrlLauncherLinux() override;

  // Yes exactly when launch() finds somewhere to send the address: the scheme's default
  // application, the application of the address's content type, or, sandboxed, the portal.
  async::Future<bool> canLaunch(const QString& url) override;
  // Opens the address in that application; no when there is none.
  async::Future<bool> launch(const QString& url, LaunchMode mode) override;

  // Makes a UrlLauncherLinux the active launcher (the plug-in list's registration).
  static void registerWith();

  // GIO's functions, as the launcher loaded them (defined with the implementation).
  struct Gio;

 private:
  // GIO's functions, loaded on first use; throws when GIO cannot be loaded, or must not be
  // called because the system has no threads to spare.
  const Gio& gio();
  // Whether GIO's launch would find somewhere to send `uri`.
  async::Future<bool> lookUpHandler(const QByteArray& uri, const QByteArray& scheme);

  std::chrono::milliseconds launchTimeout_;
  std::unique_ptr<Gio> gio_;
  // Shared with launches still waiting for their credential.
  std::shared_ptr<LaunchQueue> workers_;
};

}  // namespace url_launcher
