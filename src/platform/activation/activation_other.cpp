#include "platform/activation/activation.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWindow>

// macOS and Windows: the system hands over no token, so launches carry none and the window is
// simply asked to the front.

namespace desktop {

const OwnLaunch& ownLaunch() {
  static const OwnLaunch none;
  return none;
}

void endOwnStartup() {}

void followInput() {}

void requestLaunchToken(const QString& name, std::function<void(LaunchToken)> ready,
                        std::chrono::milliseconds bound, std::chrono::milliseconds feedback) {
  Q_UNUSED(name);
  Q_UNUSED(bound);
  Q_UNUSED(feedback);
  if (!QCoreApplication::instance()) return ready({});
  QTimer::singleShot(0, QCoreApplication::instance(), [ready = std::move(ready)] { ready({}); });
}

void endLaunch(const LaunchToken& token) { Q_UNUSED(token); }

void activate(QWindow& window, const QString& token) {
  Q_UNUSED(token);  // only Linux desktops hand one over
  window.requestActivate();
}

}  // namespace desktop
