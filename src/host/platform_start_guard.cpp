#include "host/platform_start_guard.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace zelvar::host {

namespace {

// Qt's message handler is a plain function: it finds the guard through these.
std::mutex activeMutex;
PlatformStartGuard* active = nullptr;

}  // namespace

PlatformStartGuard::PlatformStartGuard() {
  const std::lock_guard lock(activeMutex);
  active = this;
  previous_ = qInstallMessageHandler(&PlatformStartGuard::handle);
}

PlatformStartGuard::~PlatformStartGuard() {
  std::vector<Held> held;
  {
    const std::lock_guard lock(activeMutex);
    qInstallMessageHandler(previous_);
    active = nullptr;
    held.swap(held_);
  }
  for (const Held& message : held) {
    // The category as it came, so patterns print it ("default" for plain qWarning) or not.
    const QMessageLogContext context(nullptr, 0, nullptr,
                                     message.category ? message.category->constData() : nullptr);
    if (previous_)
      previous_(message.type, context, message.message);
    else
      qt_message_output(message.type, context, message.message);
  }
}

void PlatformStartGuard::handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    // The only fatal error of QApplication's constructor: no platform plug-in could be opened.
    std::fputs(
        "zelvar: cannot open a window: no display could be opened (is DISPLAY or WAYLAND_DISPLAY set?)\n",
        stderr);
    std::fflush(stderr);
    std::_Exit(noDisplayStatus);
  }
  const std::lock_guard lock(activeMutex);
  if (!active) return;
  std::optional<QByteArray> category;
  if (context.category) category.emplace(context.category);
  active->held_.push_back({type, std::move(category), message});
}

}  // namespace zelvar::host
