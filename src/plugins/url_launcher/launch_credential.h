#pragma once

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

#include "async/app_mailbox.h"
#include "platform/activation/activation.h"

namespace url_launcher {

// The desktop's permission for the application about to open an address to come to the front
// (desktop::LaunchToken), carried to it in a GIO launch context. Focus-stealing prevention lets
// an already running browser through only with one.
//
// A courtesy, never a reason to fail: with no display, no support in the compositor or no
// answer in time the credential is empty and the address opens without it.
//
// Thread: request() and its answer run on the UI thread. The credential may then be used (and
// dropped) on any one thread at a time, GIO's launch thread and the launcher's workers
// included; launchFailed() hands its work to the UI thread through the application's mailbox.
class LaunchCredential {
 public:
  // The GIO functions a credential needs, taken from the launcher's loaded GIO.
  struct Gio {
    decltype(&g_app_launch_context_new) contextNew;
    decltype(&g_app_launch_context_setenv) setenv;
    decltype(&g_object_unref) objectUnref;
  };

  // Asks the desktop for a credential for opening `address` from the input event that the
  // application's window took last. `ready` runs once, on the UI loop (never inside this call),
  // within `bound`, with null when there is nothing to carry; the event loop is never blocked
  // waiting.
  static void request(const Gio& gio, const QString& address,
                      std::function<void(std::shared_ptr<LaunchCredential>)> ready,
                      std::chrono::milliseconds bound = desktop::tokenBound);

  // A credential carrying `token`, whose feedback launchFailed() ends through `mailbox`.
  LaunchCredential(const Gio& gio, desktop::LaunchToken token, std::shared_ptr<async::AppMailbox> mailbox);
  ~LaunchCredential();
  LaunchCredential(const LaunchCredential&) = delete;
  LaunchCredential& operator=(const LaunchCredential&) = delete;

  // The context to launch with.
  GAppLaunchContext* context() const { return context_; }
  // The token or startup id handed to the application.
  const QByteArray& startupId() const { return token_.value; }

  // The launch did not happen: ends the desktop's launch feedback for it now (X11) rather than
  // at its bound. Any thread; the feedback ends on the UI loop, unless the application has gone.
  void launchFailed();

 private:
  Gio gio_;
  GAppLaunchContext* context_ = nullptr;
  desktop::LaunchToken token_;
  std::shared_ptr<async::AppMailbox> mailbox_;
  bool failed_ = false;
};

}  // namespace url_launcher
