#pragma once

#include <atomic>
#include <memory>

class QWidget;

namespace zelvar::host {

// Makes the memory of a window's backing store resident on a thread of its own while the UI
// thread builds the window's content, so that painting the first frame does not stop at a page
// fault every 4 KiB. No pixel is written. Made, called and destroyed on the UI thread. X11 only:
// Qt's Wayland plug-in makes its buffers at the first paint, and on macOS and Windows it does
// nothing.
class BackingStorePrefault {
 public:
  BackingStorePrefault() = default;
  // Tells the thread to stop, as finish() does.
  ~BackingStorePrefault();
  BackingStorePrefault(const BackingStorePrefault&) = delete;
  BackingStorePrefault& operator=(const BackingStorePrefault&) = delete;

  // Creates the top-level window's native window and its backing store at the window's size, as
  // showing it would, and starts the thread. Call once, when the window has its first size and
  // before it is shown.
  void start(QWidget& window);
  // Tells the thread to stop after the slice it is on; nothing waits for it. It only asks the
  // kernel to fault pages in, so a slice of memory Qt has unmapped or mapped anew meanwhile
  // comes to no harm. Call when the first frame has been drawn.
  void finish();

 private:
  std::shared_ptr<std::atomic<bool>> stop_;
};

}  // namespace zelvar::host
