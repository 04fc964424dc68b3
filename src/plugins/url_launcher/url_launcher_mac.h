#pragma once

#include <chrono>

#include "plugins/url_launcher/url_launcher_platform.h"

namespace url_launcher {

// The macOS launcher: AppKit's workspace, which knows the application registered for each
// address and opens it there. The workspace also activates that application, so it comes
// to the front without a credential of the launcher's.
//
// Thread: the UI thread. The workspace answers an open on a queue of its own; the answer is
// queued back to the UI thread. A workspace silent past launchTimeout ends the request with
// no answer, not a failure: it may still open the address.
class UrlLauncherMacos final : public UrlLauncherPlatform {
 public:
  explicit UrlLauncherMacos(std::chrono::milliseconds launchTimeout = defaultLaunchTimeout);

  // Yes when an application is registered to open the address.
  async::Future<bool> canLaunch(const QString& url) override;
  // Opens the address in that application; no when there is none.
  async::Future<bool> launch(const QString& url, LaunchMode mode) override;

  // Makes a UrlLauncherMacos the active launcher (the plug-in list's registration).
  static void registerWith();

 private:
  std::chrono::milliseconds launchTimeout_;
};

}  // namespace url_launcher
