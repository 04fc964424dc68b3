#pragma once

#include <chrono>
#include <memory>

#include "plugins/url_launcher/url_launcher_platform.h"

namespace url_launcher {

// The Linux desktop's launcher: GIO's default application for the address's scheme, as
// the desktop's mimeapps.list chooses it. Nothing goes through a shell or xdg-open. GIO is
// loaded on the first request, so that start-up does not pay for it.
//
// Thread: the UI thread. On GLib's event dispatcher (Qt's default on Linux) GIO answers on
// the UI loop itself; on any other dispatcher the launch runs on a worker thread and its
// answer is queued back to the UI thread.
class UrlLauncherLinux final : public UrlLauncherPlatform {
 public:
  explicit UrlLauncherLinux(std::chrono::milliseconds launchTimeout = defaultLaunchTimeout);
  ~UrlLauncherLinux() override;

  // Yes when the desktop has a default application for the address's scheme.
  material::Future<bool> canLaunch(const QString& url) override;
  // Opens the address in that application; no when there is none.
  material::Future<bool> launch(const QString& url, LaunchMode mode) override;

  // Makes a UrlLauncherLinux the active launcher (the plug-in list's registration).
  static void registerWith();

  // GIO's functions, as the launcher loaded them (defined with the implementation).
  struct Gio;

 private:
  // GIO's functions, loaded on first use; throws when GIO cannot be loaded.
  const Gio& gio();

  std::chrono::milliseconds launchTimeout_;
  std::unique_ptr<Gio> gio_;
};

}  // namespace url_launcher
