#include "host/window_activation.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <qpa/qplatformnativeinterface.h>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>

namespace zelvar::host {

namespace {

// The xcb plug-in's own entry point (Qt has no public API for it): the time Qt stamps its
// _NET_ACTIVE_WINDOW request with.
using SetTime = void (*)(QScreen*, std::uint32_t);

std::uint32_t timeOf(const QString& startupId) {
  static const QRegularExpression timePattern(QStringLiteral("_TIME([0-9]+)$"));
  const QRegularExpressionMatch match = timePattern.match(startupId);
  bool ok = false;
  const std::uint32_t time = match.hasMatch() ? match.captured(1).toUInt(&ok) : 0;
  return ok ? time : 0;
}

// Ends the desktop's startup notification for the later start, which shows no window of its
// own: a "remove:" message to the root window, in client messages of twenty bytes, the first
// of type _NET_STARTUP_INFO_BEGIN. Qt sends one only when a window is first shown.
void endStartupNotification(QWidget& window, const QString& startupId) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  auto* connection = static_cast<xcb_connection_t*>(native->nativeResourceForIntegration("connection"));
  const auto root = static_cast<xcb_window_t>(
      reinterpret_cast<quintptr>(native->nativeResourceForScreen("rootwindow", window.screen())));
  if (!connection || !root) return;
  const auto beginCookie = xcb_intern_atom(connection, 0, 23, "_NET_STARTUP_INFO_BEGIN");
  const auto moreCookie = xcb_intern_atom(connection, 0, 17, "_NET_STARTUP_INFO");
  xcb_intern_atom_reply_t* begin = xcb_intern_atom_reply(connection, beginCookie, nullptr);
  xcb_intern_atom_reply_t* more = xcb_intern_atom_reply(connection, moreCookie, nullptr);
  if (begin && more) {
    QByteArray id = startupId.toUtf8();
    id.replace('\\', "\\\\").replace('"', "\\\"");
    const QByteArray message = "remove: ID=\"" + id + "\"" + '\0';
    for (qsizetype sent = 0; sent < message.size(); sent += 20) {
      xcb_client_message_event_t event{};
      event.response_type = XCB_CLIENT_MESSAGE;
      event.format = 8;
      event.window = static_cast<xcb_window_t>(window.winId());
      event.type = sent == 0 ? begin->atom : more->atom;
      std::memcpy(event.data.data8, message.constData() + sent,
                  static_cast<std::size_t>(std::min<qsizetype>(20, message.size() - sent)));
      xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                     reinterpret_cast<const char*>(&event));
    }
    xcb_flush(connection);
  }
  std::free(begin);  // xcb's replies are malloc'ed
  std::free(more);
}

void activateOnX11(QWidget& window, const QString& startupId) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (!native) return;
  if (const std::uint32_t time = timeOf(startupId); time != 0) {
    for (const char* name : {"setapptime", "setappusertime"})
      if (auto set = reinterpret_cast<SetTime>(native->nativeResourceFunctionForScreen(name)))
        set(window.screen(), time);
  }
  window.activateWindow();
  if (!startupId.isEmpty()) endStartupNotification(window, startupId);
}

}  // namespace

void activateWindow(QWidget& window, const QString& token) {
  const QString platform = QGuiApplication::platformName();
  // Not shown yet: it comes up in front anyway.
  if (!window.isVisible()) return;
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.raise();
  if (platform == QLatin1String("xcb")) {
    activateOnX11(window, token);
    return;
  }
  // Qt's Wayland plug-in activates the window with the token it finds here, once.
  if (platform.startsWith(QLatin1String("wayland")) && !token.isEmpty())
    qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
  window.activateWindow();
}

}  // namespace zelvar::host
