/*
 * Borrows the Wayland connection Qt already holds and asks the compositor, in one blocking round
 * trip, which globals it offers. When the decoration manager is among them, the constructor sets
 * an environment variable and remembers that in a flag, and end() removes the variable only if the
 * flag is set. A missing display, library symbol or answer counts as "not offered" and leaves the
 * environment as it was.
 */
#include "platform/startup/compositor_decorations.h"

#include <dlfcn.h>
#include <wayland-client.h>

#include <cstring>

#include <qpa/qplatformnativeinterface.h>
#include <QGuiApplication>

namespace zelvar::host {

namespace {

constexpr char variable[] = "QT_WAYLAND_DISABLE_WINDOWDECORATION";

// The libwayland-client calls one registry round trip needs, from the copy Qt has loaded (linked,
// the library would load on X11 too).
struct Registry {
  decltype(&wl_display_create_queue) createQueue;
  decltype(&wl_event_queue_destroy) destroyQueue;
  decltype(&wl_display_roundtrip_queue) roundtripQueue;
  decltype(&wl_proxy_create_wrapper) createWrapper;
  decltype(&wl_proxy_wrapper_destroy) destroyWrapper;
  decltype(&wl_proxy_set_queue) setQueue;
  decltype(&wl_proxy_marshal_flags) marshal;
  decltype(&wl_proxy_add_listener) addListener;
  decltype(&wl_proxy_destroy) destroy;
  const wl_interface* registryInterface;

  bool open() {
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so null here
    // means there is no copy to share.
    void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!library) return false;
    const auto resolve = [library](const char* name, auto& slot) {
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
      return slot != nullptr;
    };
    return resolve("wl_display_create_queue", createQueue) &&
           resolve("wl_event_queue_destroy", destroyQueue) &&
           resolve("wl_display_roundtrip_queue", roundtripQueue) &&
           resolve("wl_proxy_create_wrapper", createWrapper) &&
           resolve("wl_proxy_wrapper_destroy", destroyWrapper) && resolve("wl_proxy_set_queue", setQueue) &&
           resolve("wl_proxy_marshal_flags", marshal) && resolve("wl_proxy_add_listener", addListener) &&
           resolve("wl_proxy_destroy", destroy) && resolve("wl_registry_interface", registryInterface);
  }
};

// Whether the compositor offers xdg-decoration, from a registry of our own on a queue of our own,
// so that Qt's queue is not touched.
bool compositorDecorates(wl_display* display) {
  Registry wl{};
  if (!wl.open()) return false;
  wl_event_queue* queue = wl.createQueue(display);
  auto* wrapper = static_cast<wl_proxy*>(wl.createWrapper(display));
  // Before the registry is requested: a new proxy inherits the queue of the one it is made from.
  // On the default queue, its events would not be dispatched by the round trip below.
  wl.setQueue(wrapper, queue);
  wl_proxy* registry = wl.marshal(wrapper, WL_DISPLAY_GET_REGISTRY, wl.registryInterface, 1, 0, nullptr);
  bool offered = false;
  static const wl_registry_listener listener{
      .global =
          [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) *static_cast<bool*>(data) = true;
          },
      .global_remove = [](void*, wl_registry*, std::uint32_t) {}};
  bool answered = false;
  if (registry) {
    // The listener must be in place before the round trip, which dispatches the globals.
    // libwayland keeps both pointers: the table is static, and `offered` outlives the registry.
    wl.addListener(registry, reinterpret_cast<void (**)()>(const_cast<wl_registry_listener*>(&listener)),
                   &offered);
    answered = wl.roundtripQueue(display, queue) >= 0;
    // Proxies go before the queue they are attached to.
    wl.destroy(registry);
  }
  wl.destroyWrapper(wrapper);
  wl.destroyQueue(queue);
  return answered && offered;
}

}  // namespace

CompositorDecorations::CompositorDecorations() {
  // A value the user has set, even "0" or an empty one, stays: set_ remains false, so end() does
  // not remove it either.
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
      qEnvironmentVariableIsSet(variable))
    return;
  auto* native = QGuiApplication::platformNativeInterface();
  auto* display =
      native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
  if (!display || !compositorDecorates(display)) return;
  qputenv(variable, "1");
  set_ = true;
}

void CompositorDecorations::end() {
  // Qt has read it as the first window was shown.
  if (set_) qunsetenv(variable);
  // A second call then does nothing.
  set_ = false;
}

}  // namespace zelvar::host
