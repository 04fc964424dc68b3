#pragma once

#include <memory>
#include <vector>

namespace zelvar::host {

// Loads ahead, on a thread of its own, what a Qt program's start otherwise loads on the UI thread
// one step after another: the platform plug-in's libraries, then fontconfig's configuration and
// caches and the typeface files of the home card, while the application object connects to the
// display. The worker calls nothing of Qt's GUI; Qt later finds the libraries loaded and
// fontconfig ready. Made and called on the main thread. On systems without fontconfig it does
// nothing.
class StartupPreload {
 public:
  struct Options {
    // The typeface the home card is drawn in, and the weights it uses.
    const char* family = "";
    std::vector<int> weights;
  };

  // Starts the worker, unless the system has no thread to spare (then Qt loads it all itself
  // on the UI thread, as without the preload). Call just before the application object is made, once the
  // threads that start before it have started: a thread waits to start while the dynamic loader opens a
  // library. Reads the environment the application object will see.
  explicit StartupPreload(const Options& options);
  // Waits for the worker, as finish() does.
  ~StartupPreload();
  StartupPreload(const StartupPreload&) = delete;
  StartupPreload& operator=(const StartupPreload&) = delete;

  // Call just before the application object is made, and once it is made. Fontconfig reads the
  // environment, so the worker loads it only while nothing changes that: from the first call on,
  // or from the second when the platform plug-in takes the desktop's startup id or activation
  // token out of the environment as the application object is made
  // (platform/activation/startup_ids.h).
  void applicationStarting();
  void applicationStarted();

  // Waits, within a bound, until fontconfig is loaded. Call before the first text is laid out:
  // past it, Qt would load a second copy of its own on the UI thread.
  void waitForFonts();
  // Waits, within a bound, for the worker to end, telling it to skip what it has not begun;
  // true once it has ended (or never started). Call before the application object goes: Qt
  // frees fontconfig's configuration with it, so on false the application object must stay.
  bool finish();

 private:
  void allowFonts();

  struct Worker;
  std::shared_ptr<Worker> worker_;
  bool environmentChangesWithApplication_ = false;
};

}  // namespace zelvar::host
