/*
 * Settles a promise from the system's answer or ends it from the timer, whichever comes first.
 * Both paths finish in end(), which clears the flag shared with the Reply copies.
 */
#include "plugins/url_launcher/pending_launch.h"

#include <stdexcept>

#include <QCoreApplication>

namespace url_launcher {
namespace {

QObject* answeringApplication() {
  auto* app = QCoreApplication::instance();
  if (!app) throw std::logic_error("A launch request needs a QCoreApplication to answer on");
  return app;
}

}  // namespace

PendingLaunch::PendingLaunch(QString address, std::chrono::milliseconds timeout)
    : QObject(answeringApplication()),
      address_(std::move(address)),
      mailbox_(async::AppMailbox::ofApplication()) {
  setObjectName(QStringLiteral("url_launcher.pending_launch"));
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    promise_.endUnanswered();
    end();
  });
  timer_.start(timeout);
}

// Covers a request destroyed with the application before end() ran: Reply copies can outlive it
// and still read this flag.
PendingLaunch::~PendingLaunch() { live_->store(false); }

void PendingLaunch::settle(bool opened, std::exception_ptr failure) {
  if (!promise_.isPending()) return;
  if (failure)
    promise_.reject(std::move(failure));
  else
    promise_.resolve(opened);
  end();
}

void PendingLaunch::end() {
  timer_.stop();
  live_->store(false);
  // Deferred, because end() may be running inside timer_'s own timeout signal.
  deleteLater();
}

void PendingLaunch::Reply::post(const LaunchOutcome& outcome) const {
  if (!wanted()) return;
  mailbox_->post([request = request_, outcome] {
    // The request may have gone since wanted() was checked.
    if (request) request->settle(outcome);
  });
}

}  // namespace url_launcher
