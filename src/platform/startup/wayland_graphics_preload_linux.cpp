#include "platform/startup/wayland_graphics_preload.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <QGuiApplication>
#include <QLibraryInfo>

#include "platform/process/thread_budget.h"

namespace zelvar::host {

namespace {

// Qt's choices, where the environment leaves them to it, and the drivers' where it leaves them
// to Mesa.
bool defaultsInPlace() {
  for (const char* variable : {"QT_WAYLAND_DISABLE_WINDOWDECORATION", "QT_WAYLAND_SHELL_INTEGRATION",
                               "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "QT_WAYLAND_DECORATION",
                               "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH", "LIBGL_DRIVERS_PATH",
                               "LIBGL_ALWAYS_SOFTWARE", "MESA_LOADER_DRIVER_OVERRIDE", "GALLIUM_DRIVER",
                               "EGL_PLATFORM", "__EGL_VENDOR_LIBRARY_FILENAMES", "__EGL_VENDOR_LIBRARY_DIRS"})
    if (qEnvironmentVariableIsSet(variable)) return false;
  return true;
}

// Mesa is the one EGL vendor GLVND finds, so the display is Mesa's and its driver is loaded.
bool mesaAlone() {
  std::error_code error;
  int vendors = 0;
  bool mesa = false;
  for (const char* folder : {"/usr/share/glvnd/egl_vendor.d", "/etc/glvnd/egl_vendor.d"})
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (entry.path().extension() != ".json") continue;
      ++vendors;
      mesa = mesa || entry.path().filename().string().find("mesa") != std::string::npos;
    }
  return vendors == 1 && mesa;
}

// The file of the driver library Mesa loads for `driver`, next to its EGL library, where
// Debian puts them (every one of them the same file there, whichever the GPU).
std::string driverBeside(void* egl, const char* driver) {
  link_map* map = nullptr;
  if (dlinfo(egl, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
  // By the folder's real name, as Mesa names it (/lib is /usr/lib's link on Debian).
  std::error_code error;
  const std::filesystem::path folder =
      std::filesystem::canonical(std::filesystem::path(map->l_name).parent_path(), error);
  const std::filesystem::path file = folder / "dri" / (std::string(driver) + "_dri.so");
  return !error && std::filesystem::is_regular_file(file, error) ? file.string() : std::string();
}

void load(const std::vector<std::string>& plugins) {
  // In the order Qt opens them: the UI thread, when it gets there, waits the shortest.
  for (const std::string& plugin : plugins) dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* egl = dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!egl) return;
  // Software rendering's name: on Debian the file of every Mesa driver.
  if (const std::string driver = driverBeside(egl, "swrast"); !driver.empty())
    dlopen(driver.c_str(), RTLD_NOW | RTLD_GLOBAL);
}

}  // namespace

void preloadWaylandGraphics() {
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")) || !defaultsInPlace() ||
      !mesaAlone() || !process::threadsToSpare())
    return;
  const QString folder = QLibraryInfo::path(QLibraryInfo::PluginsPath);
  std::vector<std::string> plugins;
  for (const char* plugin : {"/wayland-shell-integration/libxdg-shell.so",
                             "/wayland-graphics-integration-client/libqt-plugin-wayland-egl.so",
                             "/wayland-decoration-client/libbradient.so"}) {
    const std::string file = (folder + QLatin1String(plugin)).toStdString();
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return;
    plugins.push_back(file);
  }
  try {
    std::thread([plugins = std::move(plugins)] { load(plugins); }).detach();
  } catch (const std::system_error&) {
    // Qt opens them itself, as without the preload.
  }
}

}  // namespace zelvar::host
