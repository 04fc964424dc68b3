#pragma once

#include <chrono>

#include "plugins/url_launcher/launch_queue.h"
#include "plugins/url_launcher/url_launcher_platform.h"

namespace url_launcher {

// The Windows launcher: the shell's association for the address's scheme, and the shell's
// open verb to hand the address to it.
//
// Thread: the UI thread. The open runs on a worker (LaunchQueue: it may block on the
// handler, so one call per address at a time, none started once the application quits);
// its answer is queued back to the UI thread. A handler silent past launchTimeout ends the
// request with no answer, not a failure: it may still open the address.
class UrlLauncherWindows final : public UrlLauncherPlatform {
 public:
  explicit UrlLauncherWindows(std::chrono::milliseconds launchTimeout = defaultLaunchTimeout);

  // Yes when a command is registered for the address's scheme.
  async::Future<bool> canLaunch(const QString& url) override;
  // Opens the address with that command; no when there is none.
  async::Future<bool> launch(const QString& url, LaunchMode mode) override;

  // Makes a UrlLauncherWindows the active launcher (the plug-in list's registration).
  static void registerWith();

 private:
  std::chrono::milliseconds launchTimeout_;
  LaunchQueue workers_;
};

}  // namespace url_launcher
