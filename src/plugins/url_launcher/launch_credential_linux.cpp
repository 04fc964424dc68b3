#include "plugins/url_launcher/launch_credential.h"

#include <dlfcn.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

#include <qpa/qplatformnativeinterface.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "xdg-activation-v1-client-protocol.h"

namespace url_launcher {

namespace startup_notification {

QByteArray quoted(const QByteArray& value) {
  QByteArray out = "\"";
  for (const char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

QByteArray makeId(std::int64_t processId, std::int64_t unique, std::uint32_t time) {
  return "zelvar-" + QByteArray::number(processId) + '-' + QByteArray::number(unique) + "_TIME" +
         QByteArray::number(time);
}

QByteArray newMessage(const QByteArray& id, const QString& name, int screen) {
  return "new: ID=" + quoted(id) + " NAME=" + quoted(name.toUtf8()) + " SCREEN=" + QByteArray::number(screen);
}

QByteArray removeMessage(const QByteArray& id) { return "remove: ID=" + quoted(id); }

}  // namespace startup_notification

LaunchCredential::LaunchCredential(const Gio& gio, QByteArray startupId, std::function<void()> failed)
    : gio_(gio), startupId_(std::move(startupId)), failed_(std::move(failed)) {}

LaunchCredential::~LaunchCredential() {
  if (context_) gio_.objectUnref(context_);
}

std::shared_ptr<LaunchCredential> LaunchCredential::forActivationToken(const Gio& gio,
                                                                       const QByteArray& token) {
  std::shared_ptr<LaunchCredential> credential(new LaunchCredential(gio, token, {}));
  credential->context_ = gio.contextNew();
  // GLib 2.74 hands a context's startup id on as DESKTOP_STARTUP_ID only, and only to
  // applications whose entry asks for it; browsers read either variable.
  gio.setenv(credential->context_, "XDG_ACTIVATION_TOKEN", token.constData());
  gio.setenv(credential->context_, "DESKTOP_STARTUP_ID", token.constData());
  return credential;
}

std::shared_ptr<LaunchCredential> LaunchCredential::forStartupId(const Gio& gio, const QByteArray& id,
                                                                 std::function<void()> failed) {
  std::shared_ptr<LaunchCredential> credential(new LaunchCredential(gio, id, std::move(failed)));
  credential->context_ = gio.contextNew();
  gio.setenv(credential->context_, "DESKTOP_STARTUP_ID", id.constData());
  return credential;
}

void LaunchCredential::launchFailed() {
  auto* app = QCoreApplication::instance();
  if (!failed_ || !app) return;
  // The display connection is the UI thread's; GIO may report the failure from another.
  QMetaObject::invokeMethod(app, std::exchange(failed_, {}), Qt::QueuedConnection);
}

namespace {

using Ready = std::function<void(std::shared_ptr<LaunchCredential>)>;

// The window the press happened in: the focused one, or else the first one shown.
QWindow* pressedWindow() {
  if (auto* focused = QGuiApplication::focusWindow()) return focused;
  const auto windows = QGuiApplication::topLevelWindows();
  const auto shown = std::find_if(windows.begin(), windows.end(), [](QWindow* w) { return w->isVisible(); });
  return shown == windows.end() ? nullptr : *shown;
}

void answerLater(Ready ready, std::shared_ptr<LaunchCredential> credential) {
  auto* app = QCoreApplication::instance();
  if (!app) return ready(std::move(credential));  // no loop to answer on
  QMetaObject::invokeMethod(
      app, [ready = std::move(ready), credential = std::move(credential)] { ready(credential); },
      Qt::QueuedConnection);
}

// --- X11 ---------------------------------------------------------------------------------

// Sends a startup-notification message to the window manager: client messages to the root
// window, twenty bytes each, the first of type _NET_STARTUP_INFO_BEGIN, ending with a NUL.
void sendStartupMessage(xcb_connection_t* connection, xcb_window_t root, xcb_window_t sender,
                        const QByteArray& message) {
  const auto beginCookie = xcb_intern_atom(connection, 0, 23, "_NET_STARTUP_INFO_BEGIN");
  const auto moreCookie = xcb_intern_atom(connection, 0, 17, "_NET_STARTUP_INFO");
  xcb_intern_atom_reply_t* begin = xcb_intern_atom_reply(connection, beginCookie, nullptr);
  xcb_intern_atom_reply_t* more = xcb_intern_atom_reply(connection, moreCookie, nullptr);
  if (begin && more) {
    const QByteArray bytes = message + '\0';
    for (qsizetype sent = 0; sent < bytes.size(); sent += 20) {
      xcb_client_message_event_t event{};
      event.response_type = XCB_CLIENT_MESSAGE;
      event.format = 8;
      event.window = sender;
      event.type = sent == 0 ? begin->atom : more->atom;
      std::memcpy(event.data.data8, bytes.constData() + sent,
                  static_cast<std::size_t>(std::min<qsizetype>(20, bytes.size() - sent)));
      xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                     reinterpret_cast<const char*>(&event));
    }
    xcb_flush(connection);
  }
  std::free(begin);  // NOLINT(cppcoreguidelines-no-malloc): xcb's replies are malloc'ed
  std::free(more);   // NOLINT(cppcoreguidelines-no-malloc)
}

// Where startup messages go and come from, looked up afresh each time: the connection is
// the platform's and lives as long as the application.
struct X11Target {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  xcb_window_t sender = 0;
  int screen = 0;
  std::uint32_t userTime = 0;
};

X11Target x11Target(QWindow* window) {
  auto* native = QGuiApplication::platformNativeInterface();
  if (!native || !window) return {};
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return {};
  const auto number = [](void* resource) {
    return static_cast<std::uint32_t>(reinterpret_cast<quintptr>(resource));
  };
  return {
      .connection = static_cast<xcb_connection_t*>(native->nativeResourceForIntegration("connection")),
      .root = number(native->nativeResourceForScreen("rootwindow", screen)),
      .sender = static_cast<xcb_window_t>(window->winId()),
      .screen = static_cast<int>(number(native->nativeResourceForIntegration("x11screen"))),
      .userTime = number(native->nativeResourceForScreen("appusertime", screen)),
  };
}

std::shared_ptr<LaunchCredential> x11Credential(const LaunchCredential::Gio& gio, const QString& address) {
  const X11Target target = x11Target(pressedWindow());
  // Without the time of a user's action there is nothing to vouch for: a zero time tells
  // the window manager not to focus.
  if (!target.connection || !target.root || !target.sender || target.userTime == 0) return nullptr;
  const QByteArray id = startup_notification::makeId(
      QCoreApplication::applicationPid(), std::chrono::steady_clock::now().time_since_epoch().count(),
      target.userTime);
  sendStartupMessage(target.connection, target.root, target.sender,
                     startup_notification::newMessage(id, address, target.screen));
  return LaunchCredential::forStartupId(gio, id, [id] {
    const X11Target now = x11Target(pressedWindow());
    if (now.connection && now.root && now.sender)
      sendStartupMessage(now.connection, now.root, now.sender, startup_notification::removeMessage(id));
  });
}

// --- Wayland -----------------------------------------------------------------------------

// The few libwayland-client calls a token needs, opened on the first Wayland launch: linked,
// the library would load at every start, on X11 too. On Wayland Qt has loaded it already,
// and dlopen hands back that same copy, the one Qt's display belongs to.
struct Wayland {
  decltype(&wl_display_create_queue) createQueue;
  decltype(&wl_event_queue_destroy) destroyQueue;
  decltype(&wl_display_dispatch_queue_pending) dispatchQueuePending;
  decltype(&wl_display_flush) flush;
  decltype(&wl_proxy_create_wrapper) createWrapper;
  decltype(&wl_proxy_wrapper_destroy) destroyWrapper;
  decltype(&wl_proxy_set_queue) setQueue;
  decltype(&wl_proxy_marshal_flags) marshal;
  decltype(&wl_proxy_add_listener) addListener;
  decltype(&wl_proxy_get_version) version;
  decltype(&wl_proxy_destroy) destroy;
  const wl_interface* registryInterface;
  const wl_interface* callbackInterface;

  static std::optional<Wayland> open() {
    // Kept open for the life of the process, as Qt keeps it.
    void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return std::nullopt;
    Wayland w{};
    const auto resolve = [library](const char* name, auto& slot) {
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
      return slot != nullptr;
    };
    const bool complete =
        resolve("wl_display_create_queue", w.createQueue) &&
        resolve("wl_event_queue_destroy", w.destroyQueue) &&
        resolve("wl_display_dispatch_queue_pending", w.dispatchQueuePending) &&
        resolve("wl_display_flush", w.flush) && resolve("wl_proxy_create_wrapper", w.createWrapper) &&
        resolve("wl_proxy_wrapper_destroy", w.destroyWrapper) && resolve("wl_proxy_set_queue", w.setQueue) &&
        resolve("wl_proxy_marshal_flags", w.marshal) && resolve("wl_proxy_add_listener", w.addListener) &&
        resolve("wl_proxy_get_version", w.version) && resolve("wl_proxy_destroy", w.destroy) &&
        resolve("wl_registry_interface", w.registryInterface) &&
        resolve("wl_callback_interface", w.callbackInterface);
    if (!complete) return std::nullopt;
    return w;
  }

  // A request on `proxy`, by its opcode; with an interface when it makes a new object.
  template <typename... Args>
  wl_proxy* send(void* proxy, std::uint32_t opcode, const wl_interface* made, std::uint32_t flags,
                 Args... args) const {
    auto* p = static_cast<wl_proxy*>(proxy);
    return marshal(p, opcode, made, version(p), flags, args...);
  }
};

// One token asked of the compositor through xdg_activation_v1, on an event queue of its
// own so that Qt's queue is never touched. Qt's event thread reads the display; this polls
// its queue on the UI loop until the token is done, the compositor turns out not to offer
// the protocol, or time runs out.
class WaylandTokenRequest final : public QObject {
 public:
  static void start(const LaunchCredential::Gio& gio, Ready ready, std::chrono::milliseconds bound) {
    auto* request = new WaylandTokenRequest(gio, std::move(ready));
    if (!request->begin(bound)) request->finish({});
  }

 private:
  WaylandTokenRequest(const LaunchCredential::Gio& gio, Ready ready)
      : QObject(QCoreApplication::instance()), gio_(gio), ready_(std::move(ready)) {
    setObjectName(QStringLiteral("url_launcher.activation_token"));
  }

  ~WaylandTokenRequest() override {
    if (!wl_) return;
    if (token_) wl_->send(token_, XDG_ACTIVATION_TOKEN_V1_DESTROY, nullptr, WL_MARSHAL_FLAG_DESTROY);
    if (activation_) wl_->send(activation_, XDG_ACTIVATION_V1_DESTROY, nullptr, WL_MARSHAL_FLAG_DESTROY);
    if (sync_) wl_->destroy(sync_);
    if (registry_) wl_->destroy(registry_);
    if (wrapper_) wl_->destroyWrapper(wrapper_);
    if (queue_) wl_->destroyQueue(queue_);
  }

  bool begin(std::chrono::milliseconds bound) {
    auto* native = QGuiApplication::platformNativeInterface();
    QWindow* window = pressedWindow();
    if (!native || !window) return false;
    display_ = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    surface_ = native->nativeResourceForWindow("surface", window);
    seat_ = native->nativeResourceForIntegration("wl_seat");
    serial_ = static_cast<std::uint32_t>(
        reinterpret_cast<quintptr>(native->nativeResourceForIntegration("serial")));
    if (!display_) return false;
    wl_ = Wayland::open();
    if (!wl_) return false;

    queue_ = wl_->createQueue(display_);
    wrapper_ = static_cast<wl_proxy*>(wl_->createWrapper(display_));
    if (!queue_ || !wrapper_) return false;
    wl_->setQueue(wrapper_, queue_);
    registry_ = wl_->send(wrapper_, WL_DISPLAY_GET_REGISTRY, wl_->registryInterface, 0, nullptr);
    wl_->addListener(
        registry_, reinterpret_cast<void (**)()>(const_cast<wl_registry_listener*>(&registryListener)), this);
    // The registry's globals all arrive before this sync's answer.
    sync_ = wl_->send(wrapper_, WL_DISPLAY_SYNC, wl_->callbackInterface, 0, nullptr);
    wl_->addListener(sync_, reinterpret_cast<void (**)()>(const_cast<wl_callback_listener*>(&syncListener)),
                     this);
    wl_->flush(display_);

    connect(&poll_, &QTimer::timeout, this, [this] { wl_->dispatchQueuePending(display_, queue_); });
    poll_.start(2);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { finish({}); });
    deadline_.start(bound);
    return true;
  }

  static void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t) {
    auto* self = static_cast<WaylandTokenRequest*>(data);
    if (self->activation_ || std::strcmp(interface, xdg_activation_v1_interface.name) != 0) return;
    // Version 1, as the registry's own (which send() gives the new object).
    self->activation_ = self->wl_->send(registry, WL_REGISTRY_BIND, &xdg_activation_v1_interface, 0, name,
                                        xdg_activation_v1_interface.name, std::uint32_t{1}, nullptr);
  }
  static void onGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

  static void onSynced(void* data, wl_callback*, std::uint32_t) {
    auto* self = static_cast<WaylandTokenRequest*>(data);
    const Wayland& wl = *self->wl_;
    wl.destroy(std::exchange(self->sync_, nullptr));
    if (!self->activation_) return self->finish({});  // no xdg-activation in this compositor
    self->token_ = wl.send(self->activation_, XDG_ACTIVATION_V1_GET_ACTIVATION_TOKEN,
                           &xdg_activation_token_v1_interface, 0, nullptr);
    wl.addListener(
        self->token_,
        reinterpret_cast<void (**)()>(const_cast<xdg_activation_token_v1_listener*>(&tokenListener)), self);
    if (self->seat_ && self->serial_)
      wl.send(self->token_, XDG_ACTIVATION_TOKEN_V1_SET_SERIAL, nullptr, 0, self->serial_, self->seat_);
    if (self->surface_)
      wl.send(self->token_, XDG_ACTIVATION_TOKEN_V1_SET_SURFACE, nullptr, 0, self->surface_);
    const QByteArray appId = QGuiApplication::desktopFileName().toUtf8();
    if (!appId.isEmpty())
      wl.send(self->token_, XDG_ACTIVATION_TOKEN_V1_SET_APP_ID, nullptr, 0, appId.constData());
    wl.send(self->token_, XDG_ACTIVATION_TOKEN_V1_COMMIT, nullptr, 0);
    wl.flush(self->display_);
  }

  static void onToken(void* data, xdg_activation_token_v1*, const char* token) {
    static_cast<WaylandTokenRequest*>(data)->finish(token ? QByteArray(token) : QByteArray());
  }

  void finish(const QByteArray& token) {
    if (finished_) return;
    finished_ = true;
    poll_.stop();
    deadline_.stop();
    answerLater(std::move(ready_),
                token.isEmpty() ? nullptr : LaunchCredential::forActivationToken(gio_, token));
    deleteLater();
  }

  static constexpr wl_registry_listener registryListener{.global = onGlobal,
                                                         .global_remove = onGlobalRemoved};
  static constexpr wl_callback_listener syncListener{.done = onSynced};
  static constexpr xdg_activation_token_v1_listener tokenListener{.done = onToken};

  LaunchCredential::Gio gio_;
  Ready ready_;
  std::optional<Wayland> wl_;
  wl_display* display_ = nullptr;
  void* surface_ = nullptr;
  void* seat_ = nullptr;
  std::uint32_t serial_ = 0;
  wl_event_queue* queue_ = nullptr;
  wl_proxy* wrapper_ = nullptr;
  wl_proxy* registry_ = nullptr;
  wl_proxy* sync_ = nullptr;
  wl_proxy* activation_ = nullptr;
  wl_proxy* token_ = nullptr;
  QTimer poll_;
  QTimer deadline_;
  bool finished_ = false;
};

}  // namespace

void LaunchCredential::request(const Gio& gio, const QString& address, Ready ready,
                               std::chrono::milliseconds bound) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return answerLater(std::move(ready), nullptr);
  const QString platform = QGuiApplication::platformName();
  if (platform.startsWith(QLatin1String("wayland")))
    return WaylandTokenRequest::start(gio, std::move(ready), bound);
  if (platform == QLatin1String("xcb")) return answerLater(std::move(ready), x11Credential(gio, address));
  answerLater(std::move(ready), nullptr);
}

}  // namespace url_launcher
