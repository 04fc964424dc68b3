#include "plugins/url_launcher/pending_launch.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <stdexcept>

namespace url_launcher {

PendingLaunch::PendingLaunch(QString address, std::chrono::milliseconds timeout)
    : QObject(QCoreApplication::instance()), address_(std::move(address)), timeout_(timeout) {
  setObjectName(QStringLiteral("url_launcher.pending_launch"));
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (cancel_) cancel_();
    settle(false, std::make_exception_ptr(std::runtime_error(
                      QStringLiteral("Opening \"%1\" gave no answer within %2 s")
                          .arg(address_, QString::number(static_cast<double>(timeout_.count()) / 1000.0))
                          .toStdString())));
  });
  timer_.start(timeout);
}

void PendingLaunch::settle(bool opened, std::exception_ptr failure) {
  if (!promise_.isPending()) return;
  timer_.stop();
  if (failure)
    promise_.reject(std::move(failure));
  else
    promise_.resolve(opened);
  deleteLater();
}

void PendingLaunch::post(const QPointer<PendingLaunch>& request, bool opened,
                         const std::exception_ptr& failure) {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  // The pointer is only looked at on the UI thread, where the request lives and dies.
  QMetaObject::invokeMethod(
      app,
      [request, opened, failure] {
        if (request) request->settle(opened, failure);
      },
      Qt::QueuedConnection);
}

}  // namespace url_launcher
