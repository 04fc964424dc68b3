#pragma once

#include <cstdint>

// Qt's private platform API, for what no Qt version offers publicly.
#include <qpa/qplatformnativeinterface.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QtGui/qguiapplication_platform.h>
#endif

struct wl_display;
struct wl_seat;
struct wl_surface;

// The Wayland objects of Qt's platform plug-in that activation hands the compositor, and the
// one place where Qt's versions differ in how they are reached: from Qt 6.5 the display and the
// last input's seat and serial through Qt's public QNativeInterface::QWaylandApplication, on
// Qt 6.4 through the plug-in's private native interface. A window's surface has no public way
// in Qt 6.8 and earlier, so it comes through the private one on every version. Each is null
// (0) when the program is not on Wayland or has no QGuiApplication.
//
// Thread: the UI thread.
namespace desktop::qt_wayland {

namespace detail {

inline QGuiApplication* application() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()); }

inline QPlatformNativeInterface* platform() {
  return application() ? QGuiApplication::platformNativeInterface() : nullptr;
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
inline QNativeInterface::QWaylandApplication* wayland() {
  auto* app = application();
  return app ? app->nativeInterface<QNativeInterface::QWaylandApplication>() : nullptr;
}
#else
inline void* resource(const char* name) {
  auto* native = platform();
  return native ? native->nativeResourceForIntegration(name) : nullptr;
}
#endif

}  // namespace detail

inline wl_display* display() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  auto* wayland = detail::wayland();
  return wayland ? wayland->display() : nullptr;
#else
  return static_cast<wl_display*>(detail::resource("wl_display"));
#endif
}

// The seat the last input came from (before any, the default one); Qt 6.4 knows the default
// seat only, which is the same one wherever there is one seat.
inline wl_seat* inputSeat() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  auto* wayland = detail::wayland();
  if (!wayland) return nullptr;
  wl_seat* last = wayland->lastInputSeat();
  return last ? last : wayland->seat();
#else
  return static_cast<wl_seat*>(detail::resource("wl_seat"));
#endif
}

// The serial of the input event Qt handled last.
inline std::uint32_t lastInputSerial() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  auto* wayland = detail::wayland();
  return wayland ? wayland->lastInputSerial() : 0;
#else
  return static_cast<std::uint32_t>(reinterpret_cast<quintptr>(detail::resource("serial")));
#endif
}

inline wl_surface* surface(QWindow* window) {
  auto* native = detail::platform();
  return native && window ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window))
                          : nullptr;
}

}  // namespace desktop::qt_wayland
