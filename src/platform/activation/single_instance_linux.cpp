#include "platform/activation/single_instance.h"

#include <dbus/dbus.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <system_error>
#include <thread>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QThread>
#include <QtGlobal>

#include "identity/app_identity.h"
#include "platform/activation/activation.h"
#include "platform/activation/application_service.h"
#include "platform/activation/startup_ids.h"
#include "platform/process/thread_budget.h"

namespace zelvar::host {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const QString serviceName = QString::fromUtf8(zelvar::identity::appId);
// The object path org.freedesktop.Application asks for: the app id with its dots as slashes.
const QString objectPath = u'/' + QString(serviceName).replace(u'.', u'/');
const QString applicationInterface = QStringLiteral("org.freedesktop.Application");

// A healthy bus answers in about a millisecond; a hung one never does.
constexpr milliseconds answerLimit{250};
// The whole claim, including asking the first start to show its window.
constexpr milliseconds claimLimit{800};
constexpr int callTimeoutMs = 500;

// The session bus's address as libdbus would find it, without X11 autolaunch (which would
// start a bus of its own). Empty when there is none.
QByteArray sessionBusAddress() {
  QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address.isEmpty()) return address;
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(QString::fromLocal8Bit(runtime + "/bus")).exists())
    return "unix:path=" + runtime + "/bus";
  return {};
}

enum class Bus { answers, absent, silent };

// Says Hello on a private connection and waits at most `limit` for the reply, authentication
// included. QtDBus cannot do this: its connect waits with no limit, on a thread all its
// connections share, so a silent bus would wedge every later use of it. libdbus can, when its
// connection is driven by hand.
Bus probe(const QByteArray& address, milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* connection = dbus_connection_open_private(address.constData(), &error);
  dbus_error_free(&error);
  if (!connection) return Bus::absent;
  dbus_connection_set_exit_on_disconnect(connection, FALSE);
  DBusMessage* hello =
      dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
  DBusPendingCall* pending = nullptr;
  if (hello) {
    dbus_connection_send_with_reply(connection, hello, &pending, static_cast<int>(limit.count()));
    dbus_message_unref(hello);
  }
  while (pending && !dbus_pending_call_get_completed(pending)) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || !dbus_connection_read_write_dispatch(connection, static_cast<int>(left))) break;
  }
  Bus bus = Bus::silent;
  if (pending && dbus_pending_call_get_completed(pending)) {
    DBusMessage* reply = dbus_pending_call_steal_reply(pending);
    bus =
        reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN ? Bus::answers : Bus::absent;
    if (reply) dbus_message_unref(reply);
  } else if (!dbus_connection_get_is_connected(connection)) {
    bus = Bus::absent;
  }
  if (pending) {
    dbus_pending_call_cancel(pending);
    dbus_pending_call_unref(pending);
  }
  dbus_connection_close(connection);
  dbus_connection_unref(connection);
  return bus;
}

// The platform data of org.freedesktop.Application: what the desktop gave this start.
QVariantMap ownPlatformData() {
  QVariantMap data;
  const desktop::OwnLaunch& own = desktop::ownLaunch();
  if (!own.activationToken.isEmpty())
    data.insert(QStringLiteral("activation-token"), QString::fromUtf8(own.activationToken));
  if (!own.startupId.isEmpty())
    data.insert(QStringLiteral("desktop-startup-id"), QString::fromUtf8(own.startupId));
  return data;
}

// Runs on the claim's thread: export the service, then take the name or hand over to its owner
// with `platformData`.
SingleInstance::Role claimName(ApplicationService* service, const QVariantMap& platformData) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return SingleInstance::Role::alone;
  // Exported first, so that a start that finds the name taken always finds the object too.
  if (!bus.registerObject(objectPath, service, QDBusConnection::ExportScriptableSlots))
    return SingleInstance::Role::alone;
  QDBusMessage request =
      QDBusMessage::createMethodCall(QStringLiteral(DBUS_SERVICE_DBUS), QStringLiteral(DBUS_PATH_DBUS),
                                     QStringLiteral(DBUS_INTERFACE_DBUS), QStringLiteral("RequestName"));
  request << serviceName << uint(DBUS_NAME_FLAG_DO_NOT_QUEUE);
  const QDBusMessage answer = bus.call(request, QDBus::Block, callTimeoutMs);
  const uint result = answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty()
                          ? answer.arguments().constFirst().toUInt()
                          : 0;
  if (result == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER || result == DBUS_REQUEST_NAME_REPLY_ALREADY_OWNER)
    return SingleInstance::Role::primary;
  bus.unregisterObject(objectPath);
  if (result != DBUS_REQUEST_NAME_REPLY_EXISTS) return SingleInstance::Role::alone;

  QDBusMessage activate = QDBusMessage::createMethodCall(serviceName, objectPath, applicationInterface,
                                                         QStringLiteral("Activate"));
  activate << platformData;
  const QDBusMessage reply = bus.call(activate, QDBus::Block, callTimeoutMs);
  // The first start did not answer: better a second window than none.
  return reply.type() == QDBusMessage::ReplyMessage ? SingleInstance::Role::secondary
                                                    : SingleInstance::Role::alone;
}

// The service, deleted on the thread it lives on (the UI thread) whichever owner lets go last:
// the claim's thread may, when the program stopped waiting for it.
std::shared_ptr<ApplicationService> makeService() {
  return {new ApplicationService, [](ApplicationService* service) {
            if (QThread::currentThread() == service->thread())
              delete service;
            else
              service->deleteLater();
          }};
}

}  // namespace

struct SingleInstance::Claim {
  std::shared_ptr<ApplicationService> service;
  std::future<Role> role;
  std::thread thread;
  // The claim, when it has no thread of its own: settle() runs it.
  std::shared_ptr<std::packaged_task<Role()>> unstarted;
  Clock::time_point deadline;
  bool primary = false;
};

SingleInstance::SingleInstance() : claim_(std::make_shared<Claim>()) {
  claim_->deadline = Clock::now() + claimLimit;
  const QByteArray address = sessionBusAddress();
  if (address.isEmpty()) return;
  switch (probe(address, answerLimit)) {
    case Bus::absent:
      return;
    case Bus::silent:
      std::fprintf(stderr,
                   "zelvar: the session bus did not answer within %lld ms; starting without it "
                   "(no accessibility bridge, no single window)\n",
                   static_cast<long long>(answerLimit.count()));
      // A transport no library knows: every later connection attempt fails at once.
      qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
      return;
    case Bus::answers:
      break;
  }
  // QtDBus connects on a thread of its own and waits for it without limit: where it cannot
  // start one, this start keeps off the bus (Qt's accessibility bridge meets the same wall
  // at the first widget; the host ends such a start).
  // Two: that one and the one the display connection reads events on.
  if (process::spareTasks() < 2) return;
  claim_->service = makeService();
  connect(claim_->service.get(), &ApplicationService::activationRequested, this,
          &SingleInstance::activationRequested);
  // The thread owns what it uses: a share of the service, never this object, which may be gone
  // before a slow bus lets the thread finish.
  // Read here, before the application object (platform/activation/startup_ids.h).
  auto task = std::make_shared<std::packaged_task<Role()>>(
      [service = claim_->service, data = ownPlatformData()] { return claimName(service.get(), data); });
  claim_->role = task->get_future();
  // Under a tight task limit a thread here would take the one QtDBus needs for its own
  // connection; without a thread to be had at all, the claim runs on this one.
  if (process::threadsToSpare()) {
    try {
      claim_->thread = std::thread([task] { (*task)(); });
      return;
    } catch (const std::system_error&) {
    }
  }
  claim_->unstarted = std::move(task);
}

SingleInstance::~SingleInstance() {
  if (claim_->thread.joinable()) claim_->thread.join();
  if (claim_->primary) QDBusConnection::sessionBus().unregisterObject(objectPath);
}

SingleInstance::Role SingleInstance::settle() {
  if (!claim_->role.valid()) return Role::alone;
  // Every call in it is bounded, as the wait for a thread would be.
  if (const auto task = std::exchange(claim_->unstarted, nullptr)) (*task)();
  if (claim_->role.wait_until(claim_->deadline) != std::future_status::ready) {
    // The bus answered the probe but is slow now: run alone and let the claim finish by itself,
    // with its own share of the service.
    if (claim_->thread.joinable()) claim_->thread.detach();
    return Role::alone;
  }
  if (claim_->thread.joinable()) claim_->thread.join();
  const Role role = claim_->role.get();
  claim_->primary = role == Role::primary;
  return role;
}

}  // namespace zelvar::host
