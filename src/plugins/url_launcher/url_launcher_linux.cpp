#include "plugins/url_launcher/url_launcher_linux.h"

#include <dlfcn.h>
#include <gio/gio.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QFileInfo>
#include <QPointer>

#include "platform/activation/activation.h"
#include "platform/process/thread_budget.h"
#include "plugins/url_launcher/launch_address.h"
#include "plugins/url_launcher/launch_credential.h"
#include "plugins/url_launcher/launch_queue.h"
#include "plugins/url_launcher/pending_launch.h"

namespace url_launcher {

// The few GIO functions the launcher calls. A plain table of pointers: a worker thread
// takes a copy.
struct UrlLauncherLinux::Gio {
  decltype(&g_app_info_get_default_for_uri_scheme) defaultForScheme;
  decltype(&g_app_info_launch_default_for_uri) launch;
  decltype(&g_app_info_launch_default_for_uri_async) launchAsync;
  decltype(&g_app_info_launch_default_for_uri_finish) launchFinish;
  decltype(&g_file_new_for_uri) fileForUri;
  decltype(&g_file_query_default_handler) defaultHandler;
  decltype(&g_file_query_default_handler_async) defaultHandlerAsync;
  decltype(&g_file_query_default_handler_finish) defaultHandlerFinish;
  decltype(&g_io_error_quark) ioErrorQuark;
  decltype(&g_object_unref) objectUnref;
  LaunchCredential::Gio credential;
};

namespace {

using Gio = UrlLauncherLinux::Gio;

// GIO reports "no application for this address" as not-supported: that is a no, not a fault.
LaunchOutcome outcomeOf(const Gio& gio, const QByteArray& uri, gboolean ok, const GError* error) {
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
  PendingLaunch::Reply reply;
};

void onLaunched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<AsyncLaunch> launch(static_cast<AsyncLaunch*>(data));
  GError* error = nullptr;
  const gboolean ok = launch->gio.launchFinish(result, &error);
  const LaunchOutcome outcome = outcomeOf(launch->gio, launch->uri, ok, error);
  g_clear_error(&error);
  if (!outcome.opened && launch->credential) launch->credential->launchFailed();
  launch->reply.post(outcome);
}

// GIO hands an address to the desktop portal when its own lookup finds no application and it
// runs sandboxed, which it reads from Flatpak's /.flatpak-info or a variable set to 1
// (GTK_USE_PORTAL, from GLib 2.79 on GIO_USE_PORTALS and only that), and from GLib 2.76 on
// also from a snap's environment. The GLib that counts is the one loaded, not the one built on.
bool gioUsesPortal() {
  if (QFileInfo::exists(QStringLiteral("/.flatpak-info"))) return true;
  const char* variable = glib_check_version(2, 79, 0) == nullptr ? "GIO_USE_PORTALS" : "GTK_USE_PORTAL";
  if (qgetenv(variable).startsWith('1')) return true;
  return glib_check_version(2, 76, 0) == nullptr && qEnvironmentVariableIsSet("SNAP");
}

// What the content-type lookup's callback needs; the callback owns it.
struct AsyncLookup {
  Gio gio;
  PendingLaunch::Reply reply;
};

void onLookedUp(GObject* file, GAsyncResult* result, gpointer data) {
  std::unique_ptr<AsyncLookup> lookup(static_cast<AsyncLookup*>(data));
  // A plain cast: G_FILE() would need GObject linked, and GIO is loaded at run time.
  GAppInfo* handler = lookup->gio.defaultHandlerFinish(reinterpret_cast<GFile*>(file), result, nullptr);
  if (handler) lookup->gio.objectUnref(handler);
  lookup->reply.post({.opened = handler != nullptr});
}

}  // namespace

// GIO's launch looks for the scheme's default application, then for the application of the
// address's content type, and, sandboxed, falls back to the portal; canLaunch asks the same,
// cheapest first. The content type may take I/O to learn (gvfs asks the web server), so that
// step is asynchronous like a launch.
async::Future<bool> UrlLauncherLinux::lookUpHandler(const QByteArray& uri, const QByteArray& scheme) {
  const Gio& g = *gio_;
  if (GAppInfo* handler = g.defaultForScheme(scheme.constData())) {
    g.objectUnref(handler);
    return async::makeReadyFuture(true);
  }
  if (gioUsesPortal()) return async::makeReadyFuture(true);
  auto* request = new PendingLaunch(QString::fromUtf8(uri), launchTimeout_);
  auto answer = request->future();
  try {
    if (loopRunsGlib()) {
      GFile* file = g.fileForUri(uri.constData());
      g.defaultHandlerAsync(file, G_PRIORITY_DEFAULT, nullptr, onLookedUp,
                            new AsyncLookup{.gio = g, .reply = request->reply()});
      g.objectUnref(file);  // the lookup holds its own reference
    } else {
      workers_->run(uri.toStdString(), request->reply(), [g, uri] {
        GFile* file = g.fileForUri(uri.constData());
        GAppInfo* handler = g.defaultHandler(file, nullptr, nullptr);
        g.objectUnref(file);
        if (handler) g.objectUnref(handler);
        return LaunchOutcome{.opened = handler != nullptr};
      });
    }
  } catch (...) {
    request->settle(false, std::current_exception());
  }
  return answer;
}

namespace {

// The one place GIO is asked to open an address, with the credential's launch context
// (none when `credential` is null or empty); the worker path keeps the credential for as
// long as its call runs.
//
// No cancellable: cancelling GIO's launch while it waits for the session bus does not stop
// it, it starts the browser at once and reports the cancellation, which would make a
// request fail that opened.
void launchThroughGio(const Gio& g, LaunchQueue& workers, QByteArray uri,
                      std::shared_ptr<LaunchCredential> credential, PendingLaunch& request) {
  if (loopRunsGlib()) {
    auto* launch = new AsyncLaunch{
        .gio = g, .uri = std::move(uri), .credential = std::move(credential), .reply = request.reply()};
    g.launchAsync(launch->uri.constData(), launch->credential ? launch->credential->context() : nullptr,
                  nullptr, onLaunched, launch);
    return;
  }
  const std::string key = uri.toStdString();
  workers.run(key, request.reply(), [g, uri = std::move(uri), credential = std::move(credential)] {
    GError* error = nullptr;
    const gboolean ok = g.launch(uri.constData(), credential ? credential->context() : nullptr, &error);
    LaunchOutcome outcome = outcomeOf(g, uri, ok, error);
    g_clear_error(&error);
    if (!outcome.opened && credential) credential->launchFailed();
    return outcome;
  });
}

template <typename F>
void resolve(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  if (!function) throw std::runtime_error(std::string("GIO has no function ") + name);
}

}  // namespace

UrlLauncherLinux::UrlLauncherLinux(std::chrono::milliseconds launchTimeout)
    : UrlLauncherPlatform(token()), launchTimeout_(launchTimeout), workers_(std::make_shared<LaunchQueue>()) {
  // A launch names the press that triggered it; the presses before the first launch count too.
  desktop::followInput();
}

UrlLauncherLinux::~UrlLauncherLinux() = default;

const UrlLauncherLinux::Gio& UrlLauncherLinux::gio() {
  // GLib ends the process when it cannot start a thread it wants (its bus and worker threads),
  // and a launch starts a process too: under a tight task limit the request fails instead.
  if (!process::threadsToSpare())
    throw std::runtime_error("Cannot open addresses now: the system lets this program start no more threads");
  if (gio_) return *gio_;
  // Kept loaded for the life of the process: GIO registers types that cannot be unloaded.
  void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) throw std::runtime_error(std::string("Cannot load GIO to open addresses: ") + dlerror());
  auto table = std::make_unique<Gio>();
  resolve(library, "g_app_info_get_default_for_uri_scheme", table->defaultForScheme);
  resolve(library, "g_app_info_launch_default_for_uri", table->launch);
  resolve(library, "g_app_info_launch_default_for_uri_async", table->launchAsync);
  resolve(library, "g_app_info_launch_default_for_uri_finish", table->launchFinish);
  resolve(library, "g_file_new_for_uri", table->fileForUri);
  resolve(library, "g_file_query_default_handler", table->defaultHandler);
  resolve(library, "g_file_query_default_handler_async", table->defaultHandlerAsync);
  resolve(library, "g_file_query_default_handler_finish", table->defaultHandlerFinish);
  resolve(library, "g_io_error_quark", table->ioErrorQuark);
  resolve(library, "g_object_unref", table->objectUnref);
  resolve(library, "g_app_launch_context_new", table->credential.contextNew);
  resolve(library, "g_app_launch_context_setenv", table->credential.setenv);
  table->credential.objectUnref = table->objectUnref;
  gio_ = std::move(table);
  return *gio_;
}

async::Future<bool> UrlLauncherLinux::canLaunch(const QString& url) {
  try {
    const QUrl address = parseLaunchAddress(url);
    gio();
    return lookUpHandler(address.toEncoded(), address.scheme().toUtf8());
  } catch (...) {
    return async::makeFailedFuture<bool>(std::current_exception());
  }
}

async::Future<bool> UrlLauncherLinux::launch(const QString& url, LaunchMode) {
  try {
    QByteArray uri = parseLaunchAddress(url).toEncoded();
    const Gio& g = gio();
    auto* request = new PendingLaunch(url, launchTimeout_);
    auto answer = request->future();
    // The desktop's credential first, so that the browser may come to the front; it answers
    // within a short bound, with or without one.
    LaunchCredential::request(
        g.credential, url,
        // Copies, not the launcher: it may be replaced before the credential comes.
        [g, workers = workers_, uri = std::move(uri),
         request = QPointer<PendingLaunch>(request)](std::shared_ptr<LaunchCredential> credential) mutable {
          if (!request) return;  // ended meanwhile
          try {
            launchThroughGio(g, *workers, std::move(uri), std::move(credential), *request);
          } catch (...) {  // no thread to be had, say
            request->settle(false, std::current_exception());
          }
        });
    return answer;
  } catch (...) {
    return async::makeFailedFuture<bool>(std::current_exception());
  }
}

void UrlLauncherLinux::registerWith() { setInstance(std::make_unique<UrlLauncherLinux>()); }

}  // namespace url_launcher
