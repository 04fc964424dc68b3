#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "async/app_mailbox.h"
#include "async/future.h"

namespace url_launcher {

// What the system made of a request: its yes or no, or the failure (when set).
struct LaunchOutcome {
  bool opened = false;
  std::exception_ptr failure;
};

// One request waiting for the system, so that every implementation answers it once, on the
// UI thread, and a system that never answers still ends it.
//
// A system that stays silent past the timeout may still act later (GIO, for one, goes on
// and may start the browser once its session bus answers), so the timeout ends the request
// with no answer at all rather than a failure: the run awaiting it ends there, quietly, and
// the system's late answer, if any, is dropped.
//
// Thread: made and settled on the UI thread; Reply is the way in from any other thread. The
// application object owns it until it ends, then it deletes itself, and with it its timer:
// nothing keeps running once no request is in flight.
class PendingLaunch final : public QObject {
 public:
  // Throws std::logic_error without a QCoreApplication.
  PendingLaunch(QString address, std::chrono::milliseconds timeout);
  ~PendingLaunch() override;

  // The answer, to be taken once.
  async::Future<bool> future() { return promise_.future(); }

  // The system's answer; only the first counts.
  void settle(bool opened, std::exception_ptr failure = nullptr);
  void settle(const LaunchOutcome& outcome) { settle(outcome.opened, outcome.failure); }

  // A system's way back to the request, from any thread.
  class Reply {
   public:
    // Queues the answer to the UI thread; dropped if the request has ended or the
    // application has gone by then. Any thread.
    void post(const LaunchOutcome& outcome) const;
    // False once the request has ended (answered, timed out, or gone with the
    // application): nobody waits for its work any more. Any thread.
    bool wanted() const { return live_->load(); }

   private:
    friend class PendingLaunch;
    Reply(std::shared_ptr<async::AppMailbox> mailbox, PendingLaunch* request,
          std::shared_ptr<const std::atomic<bool>> live)
        : mailbox_(std::move(mailbox)), request_(request), live_(std::move(live)) {}
    std::shared_ptr<async::AppMailbox> mailbox_;
    QPointer<PendingLaunch> request_;  // dereferenced on the UI thread only
    std::shared_ptr<const std::atomic<bool>> live_;
  };
  Reply reply() { return {mailbox_, this, live_}; }

 private:
  void end();

  QString address_;
  std::shared_ptr<async::AppMailbox> mailbox_;
  std::shared_ptr<std::atomic<bool>> live_ = std::make_shared<std::atomic<bool>>(true);
  async::Promise<bool> promise_;
  QTimer timer_;
};

}  // namespace url_launcher
