#include "plugins/url_launcher/url_launcher_linux.h"

#include <dlfcn.h>
#include <gio/gio.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QPointer>

#include "plugins/url_launcher/launch_address.h"
#include "plugins/url_launcher/launch_credential.h"
#include "plugins/url_launcher/pending_launch.h"

namespace url_launcher {

// The few GIO functions the launcher calls. A plain table of pointers: a worker thread
// takes a copy.
struct UrlLauncherLinux::Gio {
  decltype(&g_app_info_get_default_for_uri_scheme) defaultForScheme;
  decltype(&g_app_info_launch_default_for_uri) launch;
  decltype(&g_app_info_launch_default_for_uri_async) launchAsync;
  decltype(&g_app_info_launch_default_for_uri_finish) launchFinish;
  decltype(&g_cancellable_new) cancellableNew;
  decltype(&g_cancellable_cancel) cancellableCancel;
  decltype(&g_io_error_quark) ioErrorQuark;
  decltype(&g_object_unref) objectUnref;
  LaunchCredential::Gio credential;
};

namespace {

using Gio = UrlLauncherLinux::Gio;

// What GIO made of a launch, in the launcher's terms.
struct Outcome {
  bool opened = false;
  std::exception_ptr failure;
};

// GIO reports "no application for this address" as not-supported: that is a no, not a fault.
Outcome outcomeOf(const Gio& gio, const QByteArray& uri, gboolean ok, const GError* error) {
  if (ok) return {.opened = true, .failure = nullptr};
  if (error && g_error_matches(error, gio.ioErrorQuark(), G_IO_ERROR_NOT_SUPPORTED))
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
  Gio gio;
  QByteArray uri;
  std::shared_ptr<LaunchCredential> credential;
  QPointer<PendingLaunch> request;
};

void onLaunched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<AsyncLaunch> launch(static_cast<AsyncLaunch*>(data));
  GError* error = nullptr;
  const gboolean ok = launch->gio.launchFinish(result, &error);
  const Outcome outcome = outcomeOf(launch->gio, launch->uri, ok, error);
  g_clear_error(&error);
  if (!outcome.opened && launch->credential) launch->credential->launchFailed();
  if (launch->request) launch->request->settle(outcome.opened, outcome.failure);
}

void launchOnGlibLoop(const Gio& gio, QByteArray uri, std::shared_ptr<LaunchCredential> credential,
                      PendingLaunch* request) {
  std::shared_ptr<GCancellable> cancellable(gio.cancellableNew(), gio.objectUnref);
  request->onTimeout([cancel = gio.cancellableCancel, cancellable] { cancel(cancellable.get()); });
  auto* launch = new AsyncLaunch{
      .gio = gio, .uri = std::move(uri), .credential = std::move(credential), .request = request};
  gio.launchAsync(launch->uri.constData(), launch->credential ? launch->credential->context() : nullptr,
                  cancellable.get(), onLaunched, launch);
}

// The synchronous call cannot be cancelled: on a timeout the request fails and the worker
// is left to finish (or not) on its own.
void launchOnWorker(const Gio& gio, QByteArray uri, std::shared_ptr<LaunchCredential> credential,
                    PendingLaunch* request) {
  std::thread([gio, uri = std::move(uri), credential = std::move(credential),
               request = QPointer<PendingLaunch>(request)] {
    GError* error = nullptr;
    const gboolean ok = gio.launch(uri.constData(), credential ? credential->context() : nullptr, &error);
    const Outcome outcome = outcomeOf(gio, uri, ok, error);
    g_clear_error(&error);
    if (!outcome.opened && credential) credential->launchFailed();
    PendingLaunch::post(request, outcome.opened, outcome.failure);
  }).detach();
}

template <typename F>
void resolve(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  if (!function) throw std::runtime_error(std::string("GIO has no function ") + name);
}

}  // namespace

UrlLauncherLinux::UrlLauncherLinux(std::chrono::milliseconds launchTimeout)
    : UrlLauncherPlatform(token()), launchTimeout_(launchTimeout) {}

UrlLauncherLinux::~UrlLauncherLinux() = default;

const UrlLauncherLinux::Gio& UrlLauncherLinux::gio() {
  if (gio_) return *gio_;
  // Kept loaded for the life of the process: GIO registers types that cannot be unloaded.
  void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) throw std::runtime_error(std::string("Cannot load GIO to open addresses: ") + dlerror());
  auto table = std::make_unique<Gio>();
  resolve(library, "g_app_info_get_default_for_uri_scheme", table->defaultForScheme);
  resolve(library, "g_app_info_launch_default_for_uri", table->launch);
  resolve(library, "g_app_info_launch_default_for_uri_async", table->launchAsync);
  resolve(library, "g_app_info_launch_default_for_uri_finish", table->launchFinish);
  resolve(library, "g_cancellable_new", table->cancellableNew);
  resolve(library, "g_cancellable_cancel", table->cancellableCancel);
  resolve(library, "g_io_error_quark", table->ioErrorQuark);
  resolve(library, "g_object_unref", table->objectUnref);
  resolve(library, "g_app_launch_context_new", table->credential.contextNew);
  resolve(library, "g_app_launch_context_setenv", table->credential.setenv);
  table->credential.objectUnref = table->objectUnref;
  gio_ = std::move(table);
  return *gio_;
}

material::Future<bool> UrlLauncherLinux::canLaunch(const QString& url) {
  try {
    const QByteArray scheme = parseLaunchAddress(url).scheme().toUtf8();
    const Gio& g = gio();
    GAppInfo* handler = g.defaultForScheme(scheme.constData());
    if (handler) g.objectUnref(handler);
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
  const Gio* g = nullptr;
  try {
    g = &gio();
  } catch (...) {
    return material::makeFailedFuture<bool>(std::current_exception());
  }
  auto* request = new PendingLaunch(url, launchTimeout_);
  auto answer = request->future();
  // The desktop's credential first, so that the browser may come to the front; it answers
  // within a short bound, with or without one.
  LaunchCredential::request(g->credential, url,
                            [gio = *g, uri = std::move(uri), request = QPointer<PendingLaunch>(request)](
                                std::shared_ptr<LaunchCredential> credential) mutable {
                              if (!request) return;  // timed out meanwhile
                              try {
                                if (loopRunsGlib())
                                  launchOnGlibLoop(gio, std::move(uri), std::move(credential), request);
                                else
                                  launchOnWorker(gio, std::move(uri), std::move(credential), request);
                              } catch (...) {  // no thread to be had, say
                                request->settle(false, std::current_exception());
                              }
                            });
  return answer;
}

void UrlLauncherLinux::registerWith() { setInstance(std::make_unique<UrlLauncherLinux>()); }

}  // namespace url_launcher
