#include <sys/stat.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include "platform/startup/wayland_graphics_preload.h"

namespace {

using zelvar::host::preloadWaylandGraphics;

// The files mapped into this process, by identity (device and inode), with every name each is
// mapped by.
std::map<std::pair<dev_t, ino_t>, std::set<std::string>> mappedFiles() {
  std::map<std::pair<dev_t, ino_t>, std::set<std::string>> files;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) files[{info.st_dev, info.st_ino}].insert(path);
  }
  return files;
}

bool mapped(const std::string& part) {
  for (const auto& [id, names] : mappedFiles())
    for (const std::string& name : names)
      if (name.find(part) != std::string::npos) return true;
  return false;
}

// On a Wayland compositor where Qt is left to ask its EGL integration about decorations (this one
// offers xdg-decoration, but the program's own check is not made here): the preload has Mesa's
// EGL and a driver loaded before any window exists, and once a window is shown, each library Qt
// and Mesa opened is there once, by one name: none of them was loaded a second time beside the
// preloaded one.
TEST(WaylandGraphicsPreloadTest, LoadsWhatShowingTheWindowOpensOnceAhead) {
  ASSERT_TRUE(QGuiApplication::platformName().startsWith("wayland"));
  if (!std::ifstream("/usr/share/glvnd/egl_vendor.d/50_mesa.json")) GTEST_SKIP() << "no Mesa EGL here";
  ASSERT_FALSE(mapped("_dri.so")) << "a driver was loaded before the preload";
  preloadWaylandGraphics();
  EXPECT_TRUE(QTest::qWaitFor([] { return mapped("libEGL_mesa") && mapped("_dri.so"); }, 20000));

  QWidget window;
  window.resize(320, 240);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));
  int drivers = 0;
  for (const auto& [id, names] : mappedFiles()) {
    std::ostringstream all;
    for (const std::string& name : names) all << name << ' ';
    EXPECT_EQ(names.size(), 1u) << "mapped under two names: " << all.str();
    if (all.str().find("_dri.so") != std::string::npos) ++drivers;
  }
  EXPECT_EQ(drivers, 1);
}

}  // namespace
