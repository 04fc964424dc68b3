#include "platform/startup/startup_preload.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <QByteArray>
#include <QFile>
#include <QLibraryInfo>
#include <QtGlobal>

#include "platform/activation/startup_ids.h"
#include "platform/process/thread_budget.h"

namespace zelvar::host {

namespace {

using namespace std::chrono_literals;

// Fontconfig takes a few milliseconds with its caches in place; without them it scans the font
// folders, and Qt would wait for that as long.
constexpr auto fontsLimit = 3s;

// The platform plug-in the application object will open, where the environment tells which: the
// first QT_QPA_PLATFORM names, or X11's where there is an X display and no sign of Wayland (there,
// which Qt prefers depends on its version and the desktop). Empty when unsure, and when plug-ins
// are looked for in folders of the user's own first.
QByteArray platformPluginFile() {
  if (qEnvironmentVariableIsSet("QT_PLUGIN_PATH") || qEnvironmentVariableIsSet("QT_QPA_PLATFORM_PLUGIN_PATH"))
    return {};
  QByteArray platform = qgetenv("QT_QPA_PLATFORM").split(';').constFirst().split(':').constFirst().trimmed();
  if (platform.isEmpty() && qEnvironmentVariableIsSet("DISPLAY") &&
      !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && qgetenv("XDG_SESSION_TYPE") != "wayland")
    platform = "xcb";
  static constexpr std::pair<const char*, const char*> plugins[] = {
      {"xcb", "libqxcb.so"}, {"wayland", "libqwayland-generic.so"}, {"wayland-egl", "libqwayland-egl.so"}};
  for (const auto& [key, file] : plugins)
    if (platform == key)
      return QFile::encodeName(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/") +
                               QLatin1StringView(file));
  return {};
}

// Asks the kernel to read the file of each face into the page cache, as fontconfig picks it (the
// fallback face where the family is missing), so that opening them later does not wait on the disk.
void readAheadFaces(const std::string& family, const std::vector<int>& weights) {
  for (const int weight : weights) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      const int fd = open(reinterpret_cast<const char*>(file), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) {
        posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
        close(fd);
      }
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
  }
}

}  // namespace

struct StartupPreload::Worker {
  std::mutex mutex;
  std::condition_variable changed;
  bool fontsAllowed = false;  // the environment holds still from now on
  bool fontsLoaded = false;
  bool ending = false;  // the preload is being destroyed; the worker need not go on
  bool done = false;
  std::thread thread;

  void run(const QByteArray& plugin, const std::string& family, const std::vector<int>& weights) {
    // Kept loaded for the life of the process, as Qt keeps the plug-ins it opens.
    if (!plugin.isEmpty()) dlopen(plugin.constData(), RTLD_NOW | RTLD_LOCAL);
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return fontsAllowed || ending; });
    if (!ending) {
      lock.unlock();
      FcInit();
      readAheadFaces(family, weights);
      // Fontconfig's parsing leaves much freed memory at the top of the heap: given back now.
      malloc_trim(0);
      lock.lock();
      fontsLoaded = true;
    }
    done = true;
    changed.notify_all();
  }
};

StartupPreload::StartupPreload(const Options& options)
    : worker_(std::make_shared<Worker>()),
      environmentChangesWithApplication_(desktop::StartupIds::takenByApplication()) {
  // Only an optimisation: under a tight task limit the thread would take one Qt needs, and
  // without one Qt loads it all itself.
  if (process::threadsToSpare()) {
    try {
      // Everything the worker needs from the environment before fontconfig is read here.
      worker_->thread =
          std::thread([worker = worker_, plugin = platformPluginFile(), family = std::string(options.family),
                       weights = options.weights] { worker->run(plugin, family, weights); });
      return;
    } catch (const std::system_error&) {
    }
  }
  worker_->done = true;
}

StartupPreload::~StartupPreload() { finish(); }

bool StartupPreload::finish() {
  if (!worker_->thread.joinable()) return worker_->done;
  std::unique_lock lock(worker_->mutex);
  worker_->ending = true;
  worker_->changed.notify_all();
  // A worker stuck in fontconfig (a font folder on a hung network share) must not hold the end.
  const bool ended = worker_->changed.wait_for(lock, fontsLimit, [this] { return worker_->done; });
  lock.unlock();
  if (ended)
    worker_->thread.join();
  else
    worker_->thread.detach();
  return ended;
}

void StartupPreload::applicationStarting() {
  if (!environmentChangesWithApplication_) allowFonts();
}

void StartupPreload::applicationStarted() { allowFonts(); }

void StartupPreload::allowFonts() {
  const std::lock_guard lock(worker_->mutex);
  worker_->fontsAllowed = true;
  worker_->changed.notify_all();
}

void StartupPreload::waitForFonts() {
  std::unique_lock lock(worker_->mutex);
  worker_->changed.wait_for(lock, fontsLimit, [this] { return worker_->fontsLoaded || worker_->done; });
}

}  // namespace zelvar::host
