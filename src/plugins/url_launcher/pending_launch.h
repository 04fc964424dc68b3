#pragma once

#include <chrono>
#include <exception>
#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "material/async/future.h"

namespace url_launcher {

// One open request waiting for the system, so that every implementation answers it once,
// on the UI thread, and a system that never answers still ends the request.
//
// Created and settled on the UI thread; post() is the way in from any other thread. The
// application object owns it until it settles, then it deletes itself, and with it its
// timer: nothing keeps running once no request is in flight.
class PendingLaunch final : public QObject {
 public:
  PendingLaunch(QString address, std::chrono::milliseconds timeout);

  material::Future<bool> future() const { return promise_.future(); }

  // Run when the timeout strikes, before the request fails; for cancelling the system's work.
  void onTimeout(std::function<void()> cancel) { cancel_ = std::move(cancel); }

  // The system's answer: whether the address was opened, or the failure (when set). Only
  // the first answer counts.
  void settle(bool opened, std::exception_ptr failure = nullptr);

  // settle() from any thread: queued to the UI thread, and dropped if the request has ended.
  static void post(const QPointer<PendingLaunch>& request, bool opened,
                   const std::exception_ptr& failure = nullptr);

 private:
  QString address_;
  std::chrono::milliseconds timeout_;
  material::Promise<bool> promise_;
  QTimer timer_;
  std::function<void()> cancel_;
};

}  // namespace url_launcher
