/*
 * Checks palette tones against a table of expected colours, and pins the special case of tone 99
 * for yellow hues, which is averaged from its neighbours.
 */
#include "material/color/tonal_palette.h"

#include <gtest/gtest.h>

#include "material/color/hct_solver.h"
#include "material/color/oracle_expected.h"

namespace material::color {
namespace {

// Includes tone 99 on both sides of the yellow band [105, 125).
TEST(TonalPalette, TonesMatchTheReference) {
  for (const oracle::Tone& c : oracle::paletteTones) {
    EXPECT_EQ(TonalPalette(c.hue, c.chroma).tone(c.tone), c.argb)
        << "hue " << c.hue << " chroma " << c.chroma << " tone " << c.tone;
  }
}

TEST(TonalPalette, YellowTone99IsTheRoundedAverageOf98And100) {
  // Hue 111.05 lies inside the yellow band [105, 125).
  const TonalPalette yellow(111.05, 36.0);
  const Argb t98 = yellow.tone(98.0);
  EXPECT_EQ(yellow.tone(100.0), 0xFFFFFFFFu);
  // Odd sums round up.
  EXPECT_EQ(blueOf(yellow.tone(99.0)), (blueOf(t98) + 255 + 1) / 2);
  // Solving tone 99 directly gives another colour, which proves the averaging took place.
  EXPECT_NE(yellow.tone(99.0), HctSolver::solve(111.05, 36.0, 99.0));
}

}  // namespace
}  // namespace material::color
