/*
 * Checks how 8-bit channels are packed into an Argb and how that colour converts to linear light,
 * XYZ, Lab and L*. Fixed values pin single directions, while the round trips demand the exact
 * starting colour back.
 */
#include "material/color/argb.h"

#include <gtest/gtest.h>

namespace material::color {
namespace {

TEST(Argb, ChannelsPackAndUnpack) {
  // The four bytes all differ, so a mixed-up shift cannot go unnoticed.
  constexpr Argb argb = 0x800B63F6;
  EXPECT_EQ(alphaOf(argb), 0x80);
  EXPECT_EQ(redOf(argb), 0x0B);
  EXPECT_EQ(greenOf(argb), 0x63);
  EXPECT_EQ(blueOf(argb), 0xF6);
  EXPECT_EQ(argbFromRgb(0x0B, 0x63, 0xF6), 0xFF0B63F6u);
}

TEST(Argb, TransferFunctionRoundTripsEveryChannelValue) {
  for (int c = 0; c < 256; ++c) EXPECT_EQ(delinearized(linearized(c)), c);
  EXPECT_EQ(linearized(0), 0.0);
  EXPECT_EQ(linearized(255), 1.0);
  // 10/255 is about 0.039, just under the sRGB threshold of about 0.040, so the value is divided
  // by 12.92 instead of going through the power curve.
  EXPECT_NEAR(linearized(10), 10.0 / 255.0 / 12.92, 1e-15);  // the linear toe
  // Light outside 0 to 1 is clamped to the end channels instead of wrapping.
  EXPECT_EQ(delinearized(-0.2), 0);
  EXPECT_EQ(delinearized(1.3), 255);
}

TEST(Argb, KnownXyzAndLabValues) {
  const Xyz red = xyzFromArgb(0xFFFF0000);
  EXPECT_NEAR(red.x, 41.233895, 1e-6);
  EXPECT_NEAR(red.y, 21.26, 1e-6);
  EXPECT_NEAR(red.z, 1.932141, 1e-6);
  const Lab redLab = labFromArgb(0xFFFF0000);
  EXPECT_NEAR(redLab.l, 53.24, 0.01);
  EXPECT_NEAR(redLab.a, 80.09, 0.01);
  EXPECT_NEAR(redLab.b, 67.20, 0.01);
  const Lab white = labFromArgb(0xFFFFFFFF);
  EXPECT_NEAR(white.l, 100.0, 1e-9);
  EXPECT_NEAR(white.a, 0.0, 1e-5);
  EXPECT_NEAR(white.b, 0.0, 1e-5);
}

TEST(Argb, ConversionsRoundTrip) {
  // 17 divides 255, so the 16 steps per channel include both 0 and 255.
  for (int r = 0; r < 256; r += 17) {
    for (int g = 0; g < 256; g += 17) {
      for (int b = 0; b < 256; b += 17) {
        const Argb argb = argbFromRgb(r, g, b);
        EXPECT_EQ(argbFromXyz(xyzFromArgb(argb)), argb);
        EXPECT_EQ(argbFromLab(labFromArgb(argb)), argb);
      }
    }
  }
}

TEST(Argb, LstarAndLuminance) {
  EXPECT_NEAR(yFromLstar(50.0), 18.418651851244416, 1e-12);
  EXPECT_NEAR(lstarFromY(18.418651851244416), 50.0, 1e-12);
  // Both sides of the toe at L* 8 meet.
  EXPECT_NEAR(yFromLstar(8.0 - 1e-9), yFromLstar(8.0 + 1e-9), 1e-9);
  for (double lstar : {0.0, 4.0, 8.0, 30.0, 99.0, 100.0})
    EXPECT_NEAR(lstarFromY(yFromLstar(lstar)), lstar, 1e-9);
  EXPECT_EQ(argbFromLstar(50.0), 0xFF777777u);
  EXPECT_EQ(argbFromLstar(0.0), 0xFF000000u);
  EXPECT_EQ(argbFromLstar(100.0), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace material::color
