#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "host/host_window.h"
#include "platform/startup/backing_store_prefault.h"

namespace {

using zelvar::host::BackingStorePrefault;

const QImage* backingImage(QWidget& window) {
  QBackingStore* store = window.backingStore();
  QPaintDevice* device = store ? store->paintDevice() : nullptr;
  return device && device->devType() == QInternal::Image ? static_cast<const QImage*>(device) : nullptr;
}

struct Pages {
  char* begin;
  std::size_t count;
};

// The whole pages under the image.
Pages pagesOf(const QImage& image) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  auto* bits = const_cast<char*>(reinterpret_cast<const char*>(image.constBits()));
  const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(bits) % page;
  return {bits - misalignment,
          (misalignment + static_cast<std::size_t>(image.sizeInBytes()) + page - 1) / page};
}

// How many of the pages under the image the kernel holds.
int residentPages(const QImage& image) {
  const Pages pages = pagesOf(image);
  std::vector<unsigned char> resident(pages.count);
  if (mincore(pages.begin, pages.count * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), resident.data()) !=
      0)
    return -1;
  int count = 0;
  for (const unsigned char p : resident) count += p & 1;
  return count;
}

class Painted final : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0x12, 0x34, 0x56)); }
};

// On a real X server: before the window is shown its backing store exists at the window's size
// and all of it becomes resident; the first frame is then painted into that same memory, with
// every pixel the window's own.
TEST(BackingStorePrefaultTest, MakesTheFirstFramesMemoryResidentBeforeTheWindowIsShown) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Painted window;
  window.resize(640, 480);
  BackingStorePrefault prefault;
  prefault.start(window);
  EXPECT_FALSE(window.isVisible());
  const QImage* image = backingImage(window);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->size(), window.size() * window.devicePixelRatio());
  const uchar* bits = image->constBits();
  const auto pages = static_cast<int>(pagesOf(*image).count);
  EXPECT_TRUE(QTest::qWaitFor([&] { return residentPages(*image) == pages; }, 10000))
      << residentPages(*image) << " of " << pages << " pages resident";

  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTRY_VERIFY_WITH_TIMEOUT(backingImage(window)->pixel(0, 0) == qRgb(0x12, 0x34, 0x56), 10000);
  prefault.finish();
  image = backingImage(window);
  EXPECT_EQ(image->constBits(), bits) << "the first frame went to memory of its own";
  const QRgb colour = qRgb(0x12, 0x34, 0x56);
  for (int y = 0; y < image->height(); y += 7)
    for (int x = 0; x < image->width(); x += 7) ASSERT_EQ(image->pixel(x, y), colour) << x << "," << y;
}

// What it cannot make ahead it leaves alone: a widget inside a window gets no native window, and
// stopping a prefault that never started does nothing.
TEST(BackingStorePrefaultTest, LeavesAWidgetInsideAWindowAlone) {
  QWidget window;
  auto* child = new QWidget(&window);
  BackingStorePrefault prefault;
  prefault.finish();
  prefault.start(*child);
  EXPECT_EQ(child->internalWinId(), 0u);
  EXPECT_EQ(window.internalWinId(), 0u);
}

// The host's window starts it as it is made: the window's native window and its memory exist
// before the content is there.
TEST(BackingStorePrefaultTest, TheHostWindowHasItsBackingStoreBeforeItIsShown) {
  zelvar::host::HostWindow window;
  EXPECT_FALSE(window.isVisible());
  EXPECT_NE(window.internalWinId(), 0u);
  const QImage* image = backingImage(window);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->size(), window.size() * window.devicePixelRatio());
}

}  // namespace
