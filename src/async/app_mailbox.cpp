#include "async/app_mailbox.h"

#include <mutex>
#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace async {
namespace {

constexpr char relayName[] = "async.mailbox";

// One piece of posted work; deleting it unrun (as Qt does with events still queued for an
// object it destroys) just drops it.
class WorkEvent final : public QEvent {
 public:
  static QEvent::Type type() {
    static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
    return registered;
  }
  explicit WorkEvent(std::function<void()> work) : QEvent(type()), work_(std::move(work)) {}
  void run() { std::exchange(work_, nullptr)(); }

 private:
  std::function<void()> work_;
};

}  // namespace

// The mailbox's presence on the UI thread: a child of the application object, so that the
// application's destruction is what closes the mailbox.
class AppMailbox::Relay final : public QObject {
 public:
  explicit Relay(QObject* app) : QObject(app), mailbox(new AppMailbox) {
    setObjectName(relayName);
    mailbox->relay_ = this;
  }
  ~Relay() override { mailbox->close(); }

  bool event(QEvent* e) override {
    // The lock the work was posted under, taken again before the event is read (its type too): it
    // orders the poster's writes before this thread's reads where ThreadSanitizer can see it (Qt's
    // own event-queue lock it cannot). Uncontended, it costs next to nothing.
    { const std::scoped_lock lock(mailbox->mutex_); }
    if (e->type() != WorkEvent::type()) return QObject::event(e);
    static_cast<WorkEvent*>(e)->run();
    return true;
  }

  const std::shared_ptr<AppMailbox> mailbox;
};

std::shared_ptr<AppMailbox> AppMailbox::ofApplication() {
  auto* app = QCoreApplication::instance();
  if (!app) return nullptr;
  if (auto* relay = dynamic_cast<Relay*>(app->findChild<QObject*>(relayName, Qt::FindDirectChildrenOnly)))
    return relay->mailbox;
  return (new Relay(app))->mailbox;
}

bool AppMailbox::post(std::function<void()> work) {
  std::unique_lock lock(mutex_);
  if (!relay_) {
    lock.unlock();  // the work's captures may hold the last reference to this mailbox
    work = nullptr;
    return false;
  }
  // Under the lock: the relay cannot be destroyed while the event is handed to it.
  QCoreApplication::postEvent(relay_, new WorkEvent(std::move(work)));
  return true;
}

bool AppMailbox::isOpen() const {
  const std::scoped_lock lock(mutex_);
  return relay_ != nullptr;
}

void AppMailbox::addWaiter(Waiter* waiter) { waiters_.insert(waiter); }

void AppMailbox::removeWaiter(Waiter* waiter) { waiters_.erase(waiter); }

AppMailbox::~AppMailbox() = default;

void AppMailbox::close() noexcept {
  QObject* relay = nullptr;
  {
    const std::scoped_lock lock(mutex_);
    relay = std::exchange(relay_, nullptr);
  }
  if (relay) QCoreApplication::removePostedEvents(relay, WorkEvent::type());
  // Destroying one run may drop promises other runs wait on; those find the mailbox closed.
  while (!waiters_.empty()) {
    Waiter* waiter = *waiters_.begin();
    waiters_.erase(waiters_.begin());
    waiter->abandon();
  }
}

}  // namespace async
