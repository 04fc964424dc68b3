#pragma once

#include <memory>

class QWidget;

namespace zelvar::host {

// Makes the memory of a window's backing store resident on a thread of its own while the UI
// thread builds the window's content, so that painting the first frame does not stop at a page
// fault every 4 KiB. No pixel is written. Made, called and destroyed on the UI thread. X11 only:
// Qt's Wayland plug-in makes its buffers at the first paint, and on macOS and Windows it does
// nothing. Without a thread to be had, the first paint takes the faults as it would.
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
  // Tells the thread to stop and waits for the slice it is on (64 KiB, well under a millisecond):
  // after this it touches no page of the window's. Call when the first frame has been drawn.
  void finish();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace zelvar::host
