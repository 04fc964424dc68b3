#include "platform/startup/backing_store_prefault.h"

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include "platform/process/thread_budget.h"

namespace zelvar::host {

struct BackingStorePrefault::State {
  std::mutex mutex;
  std::condition_variable sliceDone;
  bool stop = false;
  bool inSlice = false;
  pthread_t thread{};
};

namespace {

// Makes the pages [begin, end) resident as if written to, without writing, a slice at a time
// from the end: the UI thread paints from the top, and the two meet rather than queue on the same
// pages. Slices keep each hold of the address space's lock short, as the UI thread still maps
// memory meanwhile; none starts once told to stop.
void populate(char* begin, char* end, BackingStorePrefault::State& state) {
  // Only on a core nobody else wants: the UI thread, woken on this one, must not wait for it.
  // Nothing waits for this thread but finish(), which lifts this first.
  const sched_param idle{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
  constexpr std::ptrdiff_t slice = std::ptrdiff_t{64} * 1024;
  while (end > begin) {
    {
      const std::lock_guard lock(state.mutex);
      if (state.stop) break;
      state.inSlice = true;
    }
    char* low = end - begin > slice ? end - slice : begin;
    // Kernels before 5.14 do not know the advice: then the UI thread takes the faults, as it would.
    const bool populated = madvise(low, static_cast<std::size_t>(end - low), MADV_POPULATE_WRITE) == 0;
    {
      const std::lock_guard lock(state.mutex);
      state.inSlice = false;
    }
    state.sliceDone.notify_all();
    if (!populated) break;
    end = low;
  }
}

}  // namespace

BackingStorePrefault::~BackingStorePrefault() { finish(); }

void BackingStorePrefault::start(QWidget& window) {
  // Qt's Wayland plug-in makes its buffers at the first paint; X11's backing store can be made now.
  if (state_ || !window.isWindow() || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  // Only an optimisation: not where a thread would take one Qt needs.
  if (!process::threadsToSpare()) return;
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
  auto state = std::make_shared<State>();
  try {
    std::thread thread([begin, end, state] { populate(begin, end, *state); });
    state->thread = thread.native_handle();
    thread.detach();
  } catch (const std::system_error&) {
    return;  // the first paint takes the faults, as without the prefault
  }
  state_ = std::move(state);
}

void BackingStorePrefault::finish() {
  if (!state_) return;
  std::unique_lock lock(state_->mutex);
  state_->stop = true;
  if (state_->inSlice) {
    // A thread mid-slice is alive, and at idle priority a busy machine could keep it from ending
    // the slice for long.
    const sched_param normal{};
    pthread_setschedparam(state_->thread, SCHED_OTHER, &normal);
  }
  state_->sliceDone.wait(lock, [this] { return !state_->inSlice; });
}

}  // namespace zelvar::host
