#pragma once

#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

namespace url_launcher {

// The desktop's permission for the application about to open an address to come to the
// front, carried to it in a GIO launch context: on Wayland an xdg-activation token for the
// pressing input event, on X11 a startup-notification id with the time of that event.
// Focus-stealing prevention lets an already running browser through only with one.
//
// A courtesy, never a reason to fail: with no display, no support in the compositor or no
// answer in time the credential is empty and the address opens without it.
//
// Thread: request() and its answer run on the UI thread. The credential may then be used
// (and dropped) on any one thread at a time, GIO's launch thread included.
class LaunchCredential {
 public:
  // The GIO functions a credential needs, taken from the launcher's loaded GIO.
  struct Gio {
    decltype(&g_app_launch_context_new) contextNew;
    decltype(&g_app_launch_context_setenv) setenv;
    decltype(&g_object_unref) objectUnref;
  };

  // How long the desktop is given to hand out a credential.
  static constexpr std::chrono::milliseconds defaultBound{500};

  // Asks the desktop for a credential for opening `address` from the input event that the
  // application's window took last. `ready` runs once, on the UI loop (never inside this
  // call), within `bound`; the event loop is never blocked waiting.
  static void request(const Gio& gio, const QString& address,
                      std::function<void(std::shared_ptr<LaunchCredential>)> ready,
                      std::chrono::milliseconds bound = defaultBound);

  ~LaunchCredential();
  LaunchCredential(const LaunchCredential&) = delete;
  LaunchCredential& operator=(const LaunchCredential&) = delete;

  // The context to launch with; null when there is nothing to carry.
  GAppLaunchContext* context() const { return context_; }
  // The token or startup id handed to the application; empty when there is none.
  const QByteArray& startupId() const { return startupId_; }

  // The launch did not happen: ends the desktop's launch feedback for it (X11).
  void launchFailed();

  // A credential carrying a Wayland activation token.
  static std::shared_ptr<LaunchCredential> forActivationToken(const Gio& gio, const QByteArray& token);
  // A credential carrying an X11 startup id, with the "remove:" message `failed` sends.
  static std::shared_ptr<LaunchCredential> forStartupId(const Gio& gio, const QByteArray& id,
                                                        std::function<void()> failed);

 private:
  LaunchCredential(const Gio& gio, QByteArray startupId, std::function<void()> failed);

  Gio gio_;
  GAppLaunchContext* context_ = nullptr;
  QByteArray startupId_;
  std::function<void()> failed_;
};

// The freedesktop startup-notification protocol's texts, as plain functions.
namespace startup_notification {

// A fresh id for a launch at X server time `time` ("…_TIME<time>", which window managers
// read as the time of the user's action).
QByteArray makeId(std::int64_t processId, std::int64_t unique, std::uint32_t time);

// "new:" with the id, a name for the launch and the X screen.
QByteArray newMessage(const QByteArray& id, const QString& name, int screen);
// "remove:" with the id.
QByteArray removeMessage(const QByteArray& id);

// A value as the protocol writes it: in double quotes, with backslash before any quote or
// backslash in it.
QByteArray quoted(const QByteArray& value);

}  // namespace startup_notification

}  // namespace url_launcher
