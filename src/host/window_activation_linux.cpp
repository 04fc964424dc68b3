#include "window_activation.h"

#include <cstdint>

#include <qpa/qplatformnativeinterface.h>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>

namespace {

// The xcb plug-in's own entry points (Qt has no public API for them): the time Qt stamps its
// _NET_ACTIVE_WINDOW request with, and the startup id it ends the desktop's startup
// notification with.
using SetTime = void (*)(QScreen*, std::uint32_t);
using SetStartupId = void (*)(const char*);

void takeX11Token(QWidget& window, const QString& token) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (!native || token.isEmpty()) return;
  static const QRegularExpression timePattern(QStringLiteral("_TIME([0-9]+)$"));
  if (const QRegularExpressionMatch match = timePattern.match(token); match.hasMatch()) {
    bool ok = false;
    const std::uint32_t time = match.captured(1).toUInt(&ok);
    if (ok && time != 0) {
      for (const char* name : {"setapptime", "setappusertime"})
        if (auto set = reinterpret_cast<SetTime>(native->nativeResourceFunctionForScreen(name)))
          set(window.screen(), time);
    }
  }
  if (auto set = reinterpret_cast<SetStartupId>(native->nativeResourceFunctionForIntegration("setstartupid")))
    set(token.toUtf8().constData());
}

}  // namespace

void activateWindow(QWidget& window, const QString& token) {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb"))
    takeX11Token(window, token);
  else if (platform.startsWith(QLatin1String("wayland")) && !token.isEmpty())
    // Qt's Wayland plug-in activates the window with the token it finds here, once.
    qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
  // Not shown yet: it comes up in front anyway, with the token if Qt took it.
  if (!window.isVisible()) return;
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.raise();
  window.activateWindow();
}
