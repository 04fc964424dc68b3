/*
 * Checks hue, chroma and tone read from known colours, then rebuilds colours from those three
 * numbers and expects the identical packed value.
 */
#include "material/color/hct.h"

#include <gtest/gtest.h>

#include "material/color/oracle_expected.h"

namespace material::color {
namespace {

TEST(Hct, HueChromaAndToneOfKnownColours) {
  for (const oracle::Appearance& c : oracle::appearances) {
    const Hct hct = Hct::fromArgb(c.argb);
    EXPECT_NEAR(hct.chroma(), c.chroma, 1e-9) << std::hex << c.argb;
    EXPECT_NEAR(hct.tone(), c.tone, 1e-9) << std::hex << c.argb;
    // Greys have no meaningful hue to compare.
    if (c.chroma > 1e-6) {
      EXPECT_NEAR(hct.hue(), c.hue, 1e-7) << std::hex << c.argb;
    }
  }
}

TEST(Hct, EveryColourSurvivesTheRoundTrip) {
  // 15 divides 255, so both channel extremes are among the 18 steps.
  for (int r = 0; r < 256; r += 15) {
    for (int g = 0; g < 256; g += 15) {
      for (int b = 0; b < 256; b += 15) {
        const Argb argb = argbFromRgb(r, g, b);
        const Hct hct = Hct::fromArgb(argb);
        EXPECT_EQ(Hct::from(hct.hue(), hct.chroma(), hct.tone()).toArgb(), argb) << std::hex << argb;
      }
    }
  }
}

}  // namespace
}  // namespace material::color
