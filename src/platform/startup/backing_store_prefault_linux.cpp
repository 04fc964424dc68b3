#include "platform/startup/backing_store_prefault.h"

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <thread>

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

namespace zelvar::host {

namespace {

// Makes the pages [begin, end) resident as if written to, without writing, a slice at a time
// from the end: the UI thread paints from the top, and the two meet rather than queue on the same
// pages. Slices keep each hold of the address space's lock short, as the UI thread still maps
// memory meanwhile.
void populate(char* begin, char* end, const std::atomic<bool>& stop) {
  // Only on a core nobody else wants: the UI thread, woken on this one, must not wait for it.
  // Nothing waits for this thread, so it may go slowly on a busy machine.
  const sched_param idle{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
  constexpr std::ptrdiff_t slice = std::ptrdiff_t{64} * 1024;
  while (end > begin && !stop.load(std::memory_order_relaxed)) {
    char* low = end - begin > slice ? end - slice : begin;
    // Kernels before 5.14 do not know the advice: then the UI thread takes the faults, as it would.
    if (madvise(low, static_cast<std::size_t>(end - low), MADV_POPULATE_WRITE) != 0) return;
    end = low;
  }
}

}  // namespace

BackingStorePrefault::~BackingStorePrefault() { finish(); }

void BackingStorePrefault::start(QWidget& window) {
  // Qt's Wayland plug-in makes its buffers at the first paint; X11's backing store can be made now.
  if (stop_ || !window.isWindow() || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  window.winId();  // the native window, as show() would make it
  QBackingStore* store = window.backingStore();
  if (!store) return;
  store->resize(window.size());
  QPaintDevice* device = store->paintDevice();
  if (!device || device->devType() != QInternal::Image) return;
  const auto* image = static_cast<const QImage*>(device);
  if (image->sizeInBytes() <= 0) return;
  // Whole pages: the mapping under the image is made of them.
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  auto* bits = const_cast<char*>(reinterpret_cast<const char*>(image->constBits()));
  const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(bits) % page;
  char* begin = bits - misalignment;
  char* end =
      begin + (misalignment + static_cast<std::size_t>(image->sizeInBytes()) + page - 1) / page * page;
  stop_ = std::make_shared<std::atomic<bool>>(false);
  std::thread([begin, end, stop = stop_] { populate(begin, end, *stop); }).detach();
}

void BackingStorePrefault::finish() {
  if (stop_) stop_->store(true, std::memory_order_relaxed);
}

}  // namespace zelvar::host
