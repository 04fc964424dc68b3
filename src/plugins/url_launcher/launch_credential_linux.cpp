#include "plugins/url_launcher/launch_credential.h"

#include <utility>

namespace url_launcher {

LaunchCredential::LaunchCredential(const Gio& gio, desktop::LaunchToken token,
                                   std::shared_ptr<async::AppMailbox> mailbox)
    : gio_(gio), context_(gio.contextNew()), token_(std::move(token)), mailbox_(std::move(mailbox)) {
  const QByteArray& value = token_.value;
  // GLib 2.74 hands a context's startup id on as DESKTOP_STARTUP_ID only, and only to
  // applications whose entry asks for it; browsers read either variable on Wayland.
  if (token_.kind == desktop::LaunchToken::Kind::wayland)
    gio.setenv(context_, "XDG_ACTIVATION_TOKEN", value.constData());
  gio.setenv(context_, "DESKTOP_STARTUP_ID", value.constData());
}

LaunchCredential::~LaunchCredential() {
  if (context_) gio_.objectUnref(context_);
}

void LaunchCredential::launchFailed() {
  if (std::exchange(failed_, true) || !mailbox_) return;
  // The display connection is the UI thread's, and no worker may touch the application object.
  mailbox_->post([token = token_] { desktop::endLaunch(token); });
}

void LaunchCredential::request(const Gio& gio, const QString& address,
                               std::function<void(std::shared_ptr<LaunchCredential>)> ready,
                               std::chrono::milliseconds bound) {
  desktop::requestLaunchToken(
      address,
      [gio, ready = std::move(ready)](desktop::LaunchToken token) {
        if (token.kind == desktop::LaunchToken::Kind::none || token.value.isEmpty()) return ready(nullptr);
        ready(std::make_shared<LaunchCredential>(gio, std::move(token), async::AppMailbox::ofApplication()));
      },
      bound);
}

}  // namespace url_launcher
