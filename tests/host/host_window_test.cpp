#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include "app/app_constants.h"
#include "app/main.h"
#include "host_window.h"
#include "material/binding.h"

namespace {

// On a real X server: the host's window receives the shell, its label and the overlay
// style, and reports its first frame once the content has been drawn.
TEST(HostWindowTest, ShowsTheShellWithItsLabelAndReportsTheFirstFrame) {
  HostWindow window;
  QSignalSpy firstFrame(&window, &HostWindow::firstFrameDrawn);
  zelvar::main();
  material::Binding::ensureInitialized().setHost(&window);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(firstFrame.count(), 0);

  ASSERT_TRUE(firstFrame.wait(5000));
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), "Zelvar");
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Zelvar");
  EXPECT_EQ(window.labelColor().rgba(), 0xFF4A5C92u);
  ASSERT_TRUE(window.overlayStyle().has_value());
  EXPECT_EQ(window.overlayStyle()->statusBarColor, QColor::fromRgba(zelvar::brandColor));
  EXPECT_EQ(window.size(), QSize(800, 600));
  EXPECT_LE(window.minimumWidth(), 400);
  // Later frames, and what they queue, bring no second report.
  window.repaint();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(firstFrame.count(), 1);
}

}  // namespace
