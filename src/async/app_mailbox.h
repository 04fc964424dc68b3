#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_set>

class QObject;

namespace async {

// A run suspended on the UI thread that the application's end must not leave behind.
class Waiter {
 public:
  // Destroys the suspended run without resuming it. UI thread.
  virtual void abandon() noexcept = 0;

 protected:
  Waiter() = default;
  ~Waiter() = default;
  Waiter(const Waiter&) = default;
  Waiter& operator=(const Waiter&) = default;
};

// The way onto the UI thread for answers from anywhere, tied to the application object's
// life: while it lives, posted work runs on the UI event loop; from its destruction on,
// nothing posted runs any more (work still queued is dropped unrun) and every run still
// waiting is destroyed, so no coroutine frame outlives the application.
//
// Thread: post() and isOpen() from any thread; everything else on the UI thread.
class AppMailbox {
 public:
  // The application's mailbox, made on first use; null when there is no QCoreApplication.
  static std::shared_ptr<AppMailbox> ofApplication();

  // Queues `work` to run on the UI loop. False, and `work` is dropped, once the
  // application object is being destroyed.
  bool post(std::function<void()> work);
  bool isOpen() const;

  // A run that waits for an answer through this mailbox, and one that no longer does.
  void addWaiter(Waiter* waiter);
  void removeWaiter(Waiter* waiter);

  AppMailbox(const AppMailbox&) = delete;
  AppMailbox& operator=(const AppMailbox&) = delete;
  ~AppMailbox();

 private:
  class Relay;
  AppMailbox() = default;
  // The application's end: stop taking work, drop what is queued, destroy the waiting runs.
  void close() noexcept;

  mutable std::mutex mutex_;
  QObject* relay_ = nullptr;  // guarded by mutex_; null once closed
  std::unordered_set<Waiter*> waiters_;
};

}  // namespace async
