#include "plugins/url_launcher/url_launcher_linux.h"

#include <gio/gio.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QPointer>

#include "plugins/url_launcher/launch_address.h"
#include "plugins/url_launcher/pending_launch.h"

namespace url_launcher {
namespace {

// What GIO made of a launch, in the launcher's terms.
struct Outcome {
  bool opened = false;
  std::exception_ptr failure;
};

// GIO reports "no application for this address" as not-supported: that is a no, not a fault.
Outcome outcomeOf(const QByteArray& uri, gboolean ok, const GError* error) {
  if (ok) return {.opened = true, .failure = nullptr};
  if (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED))
    return {.opened = false, .failure = nullptr};
  const QString reason = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
  return {
      .opened = false,
      .failure = std::make_exception_ptr(std::runtime_error(
          QStringLiteral("Could not open \"%1\": %2").arg(QString::fromUtf8(uri), reason).toStdString()))};
}

// GIO calls back on the thread-default main context of the caller, which Qt's GLib
// dispatcher iterates; any other dispatcher would never run the callback.
bool loopRunsGlib() {
  const auto* dispatcher = QAbstractEventDispatcher::instance();
  return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
}

// What GIO's callback needs; the callback owns it.
struct AsyncLaunch {
  QByteArray uri;
  QPointer<PendingLaunch> request;
};

void onLaunched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<AsyncLaunch> launch(static_cast<AsyncLaunch*>(data));
  GError* error = nullptr;
  const gboolean ok = g_app_info_launch_default_for_uri_finish(result, &error);
  const Outcome outcome = outcomeOf(launch->uri, ok, error);
  g_clear_error(&error);
  if (launch->request) launch->request->settle(outcome.opened, outcome.failure);
}

void launchOnGlibLoop(QByteArray uri, PendingLaunch* request) {
  std::shared_ptr<GCancellable> cancellable(g_cancellable_new(), g_object_unref);
  request->onTimeout([cancellable] { g_cancellable_cancel(cancellable.get()); });
  auto* launch = new AsyncLaunch{.uri = std::move(uri), .request = request};
  g_app_info_launch_default_for_uri_async(launch->uri.constData(), nullptr, cancellable.get(), onLaunched,
                                          launch);
}

// The synchronous call cannot be cancelled: on a timeout the request fails and the worker
// is left to finish (or not) on its own.
void launchOnWorker(QByteArray uri, PendingLaunch* request) {
  std::thread([uri = std::move(uri), request = QPointer<PendingLaunch>(request)] {
    GError* error = nullptr;
    const gboolean ok = g_app_info_launch_default_for_uri(uri.constData(), nullptr, &error);
    const Outcome outcome = outcomeOf(uri, ok, error);
    g_clear_error(&error);
    PendingLaunch::post(request, outcome.opened, outcome.failure);
  }).detach();
}

}  // namespace

UrlLauncherLinux::UrlLauncherLinux(std::chrono::milliseconds launchTimeout)
    : UrlLauncherPlatform(token()), launchTimeout_(launchTimeout) {}

material::Future<bool> UrlLauncherLinux::canLaunch(const QString& url) {
  try {
    const QByteArray scheme = parseLaunchAddress(url).scheme().toUtf8();
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.constData());
    if (handler) g_object_unref(handler);
    return material::makeReadyFuture(handler != nullptr);
  } catch (...) {
    return material::makeFailedFuture<bool>(std::current_exception());
  }
}

material::Future<bool> UrlLauncherLinux::launch(const QString& url, LaunchMode) {
  QByteArray uri;
  try {
    uri = parseLaunchAddress(url).toEncoded();
  } catch (...) {
    return material::makeFailedFuture<bool>(std::current_exception());
  }
  auto* request = new PendingLaunch(url, launchTimeout_);
  auto answer = request->future();
  try {
    if (loopRunsGlib())
      launchOnGlibLoop(std::move(uri), request);
    else
      launchOnWorker(std::move(uri), request);
  } catch (...) {  // no thread to be had, say
    request->settle(false, std::current_exception());
  }
  return answer;
}

void UrlLauncherLinux::registerWith() { setInstance(std::make_unique<UrlLauncherLinux>()); }

}  // namespace url_launcher
