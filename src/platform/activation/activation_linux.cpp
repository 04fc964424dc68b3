#include "platform/activation/activation.h"

#include <dlfcn.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>

// Qt's private platform API: with qt_wayland.h, the only place the program reaches into Qt's
// platform plug-ins.
#include <qpa/qplatformnativeinterface.h>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "platform/activation/startup_ids.h"
#include "platform/activation/token_check.h"
#include "qt_wayland.h"
#include "xdg-activation-v1-client-protocol.h"

namespace desktop {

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

std::uint32_t timeOf(const QByteArray& id) {
  static const QRegularExpression timePattern(QStringLiteral("_TIME([0-9]+)$"));
  const QRegularExpressionMatch match = timePattern.match(QString::fromUtf8(id));
  bool ok = false;
  const std::uint32_t time = match.hasMatch() ? match.captured(1).toUInt(&ok) : 0;
  return ok ? time : 0;
}

QByteArray newMessage(const QByteArray& id, const QString& name, int screen) {
  return "new: ID=" + quoted(id) + " NAME=" + quoted(name.toUtf8()) + " SCREEN=" + QByteArray::number(screen);
}

QByteArray removeMessage(const QByteArray& id) { return "remove: ID=" + quoted(id); }

}  // namespace startup_notification

namespace {

using Ready = std::function<void(LaunchToken)>;

QPlatformNativeInterface* native() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
             ? QGuiApplication::platformNativeInterface()
             : nullptr;
}

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }
bool onWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

std::uint32_t number(void* resource) {
  return static_cast<std::uint32_t>(reinterpret_cast<quintptr>(resource));
}

// The window the input happened in: the focused one, or else the first one shown.
QWindow* inputWindow() {
  if (auto* focused = QGuiApplication::focusWindow()) return focused;
  const auto windows = QGuiApplication::topLevelWindows();
  const auto shown = std::find_if(windows.begin(), windows.end(), [](QWindow* w) { return w->isVisible(); });
  return shown == windows.end() ? nullptr : *shown;
}

void answerLater(Ready ready, LaunchToken token) {
  QTimer::singleShot(0, QCoreApplication::instance(),
                     [ready = std::move(ready), token = std::move(token)] { ready(token); });
}

// --- Input -------------------------------------------------------------------------------

// The serial of the last press (pointer button, key, touch) the program's windows took. Qt's
// own "serial" is that of the input event it handled last, which for a click is the button's
// release: mutter refuses it for activation. Read as each press is delivered, it is still the
// press's own (a release comes in a later batch from the compositor, unless the two were sent
// at once, when this is no worse than Qt's).
class InputFollower final : public QObject {
 public:
  // The application's follower, if any: it goes with the application object.
  static InputFollower* find() { return installed_; }
  static void install() {
    if (installed_ || !onWayland()) return;
    installed_ = new InputFollower;
    QCoreApplication::instance()->installEventFilter(installed_);
  }

  std::uint32_t serial() const { return serial_; }

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::TouchBegin:
      case QEvent::TabletPress:
        serial_ = qt_wayland::lastInputSerial();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  InputFollower() : QObject(QCoreApplication::instance()) {
    setObjectName(QStringLiteral("desktop.input_follower"));
  }

  static inline QPointer<InputFollower> installed_;
  std::uint32_t serial_ = 0;
};

// The serial to vouch for an activation with: the last press's, or Qt's own before any.
std::uint32_t pressSerial() {
  if (auto* follower = InputFollower::find(); follower && follower->serial() != 0) return follower->serial();
  return qt_wayland::lastInputSerial();
}

// --- X11 ---------------------------------------------------------------------------------

// Where startup messages go and come from, looked up afresh each time: the connection is the
// platform's and lives as long as the application.
struct X11Target {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  xcb_window_t sender = 0;
  int screen = 0;
  std::uint32_t userTime = 0;
};

// `window` names the sender; without one the messages go from the root window of the primary
// screen.
X11Target x11Target(QWindow* window) {
  auto* n = native();
  if (!n) return {};
  QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return {};
  const xcb_window_t root = number(n->nativeResourceForScreen("rootwindow", screen));
  return {
      .connection = static_cast<xcb_connection_t*>(n->nativeResourceForIntegration("connection")),
      .root = root,
      .sender = window ? static_cast<xcb_window_t>(window->winId()) : root,
      .screen = static_cast<int>(number(n->nativeResourceForIntegration("x11screen"))),
      .userTime = number(n->nativeResourceForScreen("appusertime", screen)),
  };
}

// Qt's xcb plug-in ends its own launch with "remove: ID=<id>" unquoted, which a space, a quote
// or a backslash would cut short.
bool qtWouldMisquote(const QByteArray& id) {
  return id.contains(' ') || id.contains('"') || id.contains('\\');
}

// Sends a startup-notification message to the window manager: client messages to the root
// window, twenty bytes each, the first of type _NET_STARTUP_INFO_BEGIN, ending with a NUL.
// `sender` only names the sending client, so it may be a window that has gone since.
void sendStartupMessage(const X11Target& target, const QByteArray& message) {
  if (!target.connection || !target.root) return;
  xcb_connection_t* connection = target.connection;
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
      event.window = target.sender ? target.sender : target.root;
      event.type = sent == 0 ? begin->atom : more->atom;
      std::memcpy(event.data.data8, bytes.constData() + sent,
                  static_cast<std::size_t>(std::min<qsizetype>(20, bytes.size() - sent)));
      xcb_send_event(connection, 0, target.root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                     reinterpret_cast<const char*>(&event));
    }
    xcb_flush(connection);
  }
  std::free(begin);  // NOLINT(cppcoreguidelines-no-malloc): xcb's replies are malloc'ed
  std::free(more);   // NOLINT(cppcoreguidelines-no-malloc)
}

// The launches this program announced and has not ended yet, each ended by endLaunch, at its
// bound, or when the application quits, whichever comes first.
class X11Launches final : public QObject {
 public:
  // The application's, made on first use: it goes with the application object.
  static X11Launches& instance() {
    if (!current_) current_ = new X11Launches;
    return *current_;
  }

  void announce(const X11Target& target, const QByteArray& id, const QString& launchName,
                std::chrono::milliseconds bound) {
    sendStartupMessage(target, startup_notification::newMessage(id, launchName, target.screen));
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, id] { end(id); });
    timer->start(bound);
    pending_[id] = {.target = target, .timer = timer};
  }

  // Ended with what was kept at the announcement: the window it named may be hidden or gone by
  // now, and the display connection lives as long as the application.
  void end(const QByteArray& id) {
    const auto found = pending_.find(id);
    if (found == pending_.end()) return;
    const X11Target target = found->second.target;
    delete found->second.timer;
    pending_.erase(found);
    sendStartupMessage(target, startup_notification::removeMessage(id));
  }

 private:
  X11Launches() : QObject(QCoreApplication::instance()) {
    setObjectName(QStringLiteral("desktop.x11_launches"));
    // The window manager would otherwise keep the feedback of a launch this program can no
    // longer end.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
      while (!pending_.empty()) end(pending_.begin()->first);
    });
  }

  struct Pending {
    X11Target target;
    QTimer* timer = nullptr;
  };
  static inline QPointer<X11Launches> current_;
  std::map<QByteArray, Pending> pending_;
};

LaunchToken x11LaunchToken(const QString& launchName, std::chrono::milliseconds feedback) {
  const X11Target target = x11Target(inputWindow());
  // Without the time of a user's action there is nothing to vouch for: a zero time tells the
  // window manager not to focus.
  if (!target.connection || !target.root || !target.sender || target.userTime == 0) return {};
  const QByteArray id = startup_notification::makeId(
      QCoreApplication::applicationPid(), std::chrono::steady_clock::now().time_since_epoch().count(),
      target.userTime);
  X11Launches::instance().announce(target, id, launchName, feedback);
  return {.kind = LaunchToken::Kind::x11, .value = id};
}

// The xcb plug-in's own entry point (Qt has no public API for it): the time Qt stamps its
// _NET_ACTIVE_WINDOW request with.
using SetTime = void (*)(QScreen*, std::uint32_t);

using GetTimestamp = std::uint32_t (*)(QScreen*);

// The X server's time now, by a property-change round trip (Qt's plug-in makes it); 0 without.
std::uint32_t serverTime(QPlatformNativeInterface& n, QScreen* screen) {
  return screen ? number(n.nativeResourceForScreen("gettimestamp", screen)) : 0;
}

// _NET_ACTIVE_WINDOW as a pager or a task bar sends it (source indication 2): the request of a
// user who asked for the window. Window managers apply their focus-stealing prevention to
// requests from applications (1), which Qt sends, and then mark a window urgent rather than raise
// it when it comes without a startup id's time (a start from a terminal or a script).
// False without a window manager that takes _NET_ACTIVE_WINDOW (as its _NET_SUPPORTED says):
// then Qt gives the window the input focus itself.
bool requestActiveWindow(const X11Target& target, std::uint32_t time) {
  if (!target.connection || !target.root || !target.sender) return false;
  xcb_connection_t* connection = target.connection;
  const auto activeCookie = xcb_intern_atom(connection, 0, 18, "_NET_ACTIVE_WINDOW");
  const auto supportedCookie = xcb_intern_atom(connection, 0, 14, "_NET_SUPPORTED");
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, activeCookie, nullptr);
  xcb_intern_atom_reply_t* supported = xcb_intern_atom_reply(connection, supportedCookie, nullptr);
  bool offered = false;
  if (atom && supported) {
    xcb_get_property_reply_t* list = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, target.root, supported->atom, XCB_ATOM_ATOM, 0, 4096),
        nullptr);
    if (list && list->format == 32) {
      const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(list));
      const int count = xcb_get_property_value_length(list) / 4;
      offered = std::find(atoms, atoms + count, atom->atom) != atoms + count;
    }
    std::free(list);  // NOLINT(cppcoreguidelines-no-malloc)
  }
  std::free(supported);  // NOLINT(cppcoreguidelines-no-malloc)
  if (!offered) {
    std::free(atom);  // NOLINT(cppcoreguidelines-no-malloc)
    return false;
  }
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = target.sender;
  event.type = atom->atom;
  event.data.data32[0] = 2;
  event.data.data32[1] = time;
  event.data.data32[2] = XCB_NONE;
  xcb_send_event(target.connection, 0, target.root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(target.connection);
  std::free(atom);  // NOLINT(cppcoreguidelines-no-malloc): xcb's replies are malloc'ed
  return true;
}

void activateOnX11(QWindow& window, const QByteArray& startupId) {
  auto* n = native();
  if (!n) return;
  // The time of the user's action: the later start's id names it; without one, the later start
  // itself was the action, and the server's time now stands for it.
  std::uint32_t time = startup_notification::timeOf(startupId);
  const bool fromUser = time == 0;
  if (fromUser) time = serverTime(*n, window.screen());
  if (time != 0) {
    for (const char* name : {"setapptime", "setappusertime"})
      // Through void(*)(), the one function type a pointer may pass through unwarned.
      if (auto set = reinterpret_cast<SetTime>(
              reinterpret_cast<void (*)()>(n->nativeResourceFunctionForScreen(name))))
        set(window.screen(), time);
  }
  if (!fromUser || time == 0 || !requestActiveWindow(x11Target(&window), time)) window.requestActivate();
  // The later start shows no window of its own, so nothing else ends its launch feedback (Qt
  // sends "remove:" only when a window is first shown).
  if (!startupId.isEmpty())
    sendStartupMessage(x11Target(&window), startup_notification::removeMessage(startupId));
}

// --- Wayland -----------------------------------------------------------------------------

// The few libwayland-client calls xdg-activation needs, opened on first use: linked, the
// library would load at every start, on X11 too. On Wayland Qt has loaded it already, and
// dlopen hands back that same copy, the one Qt's display belongs to.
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

// One xdg_activation_v1 call on an event queue of its own, so that Qt's queue is never
// touched: asking for a token (answered with it), or activating a surface with one (answered
// once sent). Qt's event thread reads the display; this polls its queue on the UI loop until
// the call is done, the compositor turns out not to offer the protocol, or time runs out.
class WaylandActivationCall final : public QObject {
 public:
  using Done = std::function<void(bool offered, QByteArray token)>;

  // A token for a launch from the last press in `window`.
  static void requestToken(QWindow* window, std::chrono::milliseconds bound, Done done) {
    start(window, {}, bound, std::move(done));
  }
  // Activates `window` with `token`.
  static void activate(QWindow* window, const QByteArray& token, Done done) {
    start(window, token, tokenBound, std::move(done));
  }

 private:
  static void start(QWindow* window, const QByteArray& token, std::chrono::milliseconds bound, Done done) {
    auto* call = new WaylandActivationCall(token, std::move(done));
    if (!call->begin(window, bound)) call->finish(false, {});
  }

  WaylandActivationCall(QByteArray token, Done done)
      : QObject(QCoreApplication::instance()), token_(std::move(token)), done_(std::move(done)) {
    setObjectName(QStringLiteral("desktop.activation_call"));
  }

  ~WaylandActivationCall() override {
    if (!wl_) return;
    if (tokenRequest_)
      wl_->send(tokenRequest_, XDG_ACTIVATION_TOKEN_V1_DESTROY, nullptr, WL_MARSHAL_FLAG_DESTROY);
    if (activation_) wl_->send(activation_, XDG_ACTIVATION_V1_DESTROY, nullptr, WL_MARSHAL_FLAG_DESTROY);
    if (sync_) wl_->destroy(sync_);
    if (registry_) wl_->destroy(registry_);
    if (wrapper_) wl_->destroyWrapper(wrapper_);
    if (display_) wl_->flush(display_);
    if (queue_) wl_->destroyQueue(queue_);
  }

  bool begin(QWindow* window, std::chrono::milliseconds bound) {
    if (!window) return false;
    display_ = qt_wayland::display();
    window_ = window;
    seat_ = qt_wayland::inputSeat();
    serial_ = pressSerial();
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
    connect(&deadline_, &QTimer::timeout, this, [this] { finish(activation_ != nullptr, {}); });
    deadline_.start(bound);
    return true;
  }

  static void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t) {
    auto* self = static_cast<WaylandActivationCall*>(data);
    if (self->activation_ || std::strcmp(interface, xdg_activation_v1_interface.name) != 0) return;
    // Version 1, as the registry's own (which send() gives the new object).
    self->activation_ = self->wl_->send(registry, WL_REGISTRY_BIND, &xdg_activation_v1_interface, 0, name,
                                        xdg_activation_v1_interface.name, std::uint32_t{1}, nullptr);
  }
  static void onGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

  static void onSynced(void* data, wl_callback*, std::uint32_t) {
    auto* self = static_cast<WaylandActivationCall*>(data);
    const Wayland& wl = *self->wl_;
    wl.destroy(std::exchange(self->sync_, nullptr));
    if (!self->activation_) return self->finish(false, {});  // no xdg-activation in this compositor
    // The surface as it is now: the window may have been hidden (its surface destroyed) or
    // closed since the call began.
    wl_surface* surface = qt_wayland::surface(self->window_.data());
    if (!self->token_.isEmpty()) {
      if (surface)
        wl.send(self->activation_, XDG_ACTIVATION_V1_ACTIVATE, nullptr, 0, self->token_.constData(), surface);
      wl.flush(self->display_);
      return self->finish(true, self->token_);
    }
    self->tokenRequest_ = wl.send(self->activation_, XDG_ACTIVATION_V1_GET_ACTIVATION_TOKEN,
                                  &xdg_activation_token_v1_interface, 0, nullptr);
    wl.addListener(
        self->tokenRequest_,
        reinterpret_cast<void (**)()>(const_cast<xdg_activation_token_v1_listener*>(&tokenListener)), self);
    if (self->seat_ && self->serial_)
      wl.send(self->tokenRequest_, XDG_ACTIVATION_TOKEN_V1_SET_SERIAL, nullptr, 0, self->serial_,
              self->seat_);
    if (surface) wl.send(self->tokenRequest_, XDG_ACTIVATION_TOKEN_V1_SET_SURFACE, nullptr, 0, surface);
    const QByteArray appId = QGuiApplication::desktopFileName().toUtf8();
    if (!appId.isEmpty())
      wl.send(self->tokenRequest_, XDG_ACTIVATION_TOKEN_V1_SET_APP_ID, nullptr, 0, appId.constData());
    wl.send(self->tokenRequest_, XDG_ACTIVATION_TOKEN_V1_COMMIT, nullptr, 0);
    wl.flush(self->display_);
  }

  static void onToken(void* data, xdg_activation_token_v1*, const char* token) {
    // Handed on to another program's environment: only a usable one.
    const QByteArray value = token ? QByteArray(token) : QByteArray();
    static_cast<WaylandActivationCall*>(data)->finish(true, isUsableToken(value) ? value : QByteArray());
  }

  void finish(bool offered, const QByteArray& token) {
    if (finished_) return;
    finished_ = true;
    poll_.stop();
    deadline_.stop();
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [done = std::move(done_), offered, token] { done(offered, token); });
    deleteLater();
  }

  static constexpr wl_registry_listener registryListener{.global = onGlobal,
                                                         .global_remove = onGlobalRemoved};
  static constexpr wl_callback_listener syncListener{.done = onSynced};
  static constexpr xdg_activation_token_v1_listener tokenListener{.done = onToken};

  QByteArray token_;  // to activate with; empty when asking for one
  Done done_;
  std::optional<Wayland> wl_;
  wl_display* display_ = nullptr;
  QPointer<QWindow> window_;
  wl_seat* seat_ = nullptr;
  std::uint32_t serial_ = 0;
  wl_event_queue* queue_ = nullptr;
  wl_proxy* wrapper_ = nullptr;
  wl_proxy* registry_ = nullptr;
  wl_proxy* sync_ = nullptr;
  wl_proxy* activation_ = nullptr;
  wl_proxy* tokenRequest_ = nullptr;
  QTimer poll_;
  QTimer deadline_;
  bool finished_ = false;
};

}  // namespace

const OwnLaunch& ownLaunch() {
  static const OwnLaunch own = [] {
    OwnLaunch launch;
    const QByteArray id = qgetenv("DESKTOP_STARTUP_ID");
    if (isUsableToken(id)) launch.startupId = id;
    launch.startupEndedHere = !launch.startupId.isEmpty() && qtWouldMisquote(id);
    if (!id.isNull() && (launch.startupId.isEmpty() || launch.startupEndedHere))
      qunsetenv("DESKTOP_STARTUP_ID");
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (isUsableToken(token))
      launch.activationToken = token;
    else if (!token.isNull())
      qunsetenv("XDG_ACTIVATION_TOKEN");
    return launch;
  }();
  return own;
}

void endOwnStartup() {
  const OwnLaunch& own = ownLaunch();
  if (!own.startupEndedHere || !native() || !onX11()) return;
  sendStartupMessage(x11Target(nullptr), startup_notification::removeMessage(own.startupId));
}

void followInput() {
  if (native()) InputFollower::install();
}

void requestLaunchToken(const QString& name, Ready ready, std::chrono::milliseconds bound,
                        std::chrono::milliseconds feedback) {
  if (!native()) {
    // No loop to answer on without an application object; with a bare one, answer on it.
    if (!QCoreApplication::instance()) return ready({});
    return answerLater(std::move(ready), {});
  }
  if (onWayland()) {
    return WaylandActivationCall::requestToken(
        inputWindow(), bound, [ready = std::move(ready)](bool, const QByteArray& token) {
          ready(token.isEmpty() ? LaunchToken{}
                                : LaunchToken{.kind = LaunchToken::Kind::wayland, .value = token});
        });
  }
  if (onX11()) return answerLater(std::move(ready), x11LaunchToken(name, feedback));
  answerLater(std::move(ready), {});
}

void endLaunch(const LaunchToken& token) {
  if (token.kind != LaunchToken::Kind::x11 || !native()) return;
  X11Launches::instance().end(token.value);
}

void activate(QWindow& window, const QString& token) {
  if (!native()) return;
  const QByteArray given = isUsableToken(token.toUtf8()) ? token.toUtf8() : QByteArray();
  if (onX11()) return activateOnX11(window, given);
  // Sent straight to the compositor: Qt's plug-in would take the token through the process
  // environment, and without one from the later start spend this start's own and unset it
  // there, a write while launcher and GIO threads may read it. So this start's token is sent
  // here too (the compositor refuses it if spent); the environment is only ever read.
  const QByteArray use = given.isEmpty() ? StartupIds::fromEnvironment().activationToken : given;
  if (onWayland() && !use.isEmpty()) {
    WaylandActivationCall::activate(&window, use,
                                    [window = QPointer<QWindow>(&window)](bool offered, const QByteArray&) {
                                      if (!offered && window) window->requestActivate();
                                    });
    return;
  }
  window.requestActivate();
}

}  // namespace desktop
