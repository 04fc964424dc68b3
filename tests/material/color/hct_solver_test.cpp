#include "material/color/hct_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "material/color/hct.h"
#include "material/color/oracle_expected.h"

namespace material::color {
namespace {

TEST(HctSolver, MatchesTheReferenceAcrossHueChromaAndTone) {
  for (const oracle::Tone& c : oracle::solved) {
    EXPECT_EQ(HctSolver::solve(c.hue, c.chroma, c.tone), c.argb)
        << "hue " << c.hue << " chroma " << c.chroma << " tone " << c.tone;
  }
}

// What the solver promises, on a grid finer than the reference's: the tone asked, the hue
// asked wherever there is chroma to carry one, never more chroma than asked, and where the
// asked chroma is out of reach, a colour on the gamut's surface (a channel at 0 or 255).
TEST(HctSolver, KeepsHueAndToneAndCapsChromaAtTheGamut) {
  for (double hue = 0.0; hue < 360.0; hue += 7.5) {
    for (double tone = 10.0; tone <= 95.0; tone += 5.0) {
      for (double chroma : {3.0, 20.0, 50.0, 200.0}) {
        const Argb argb = HctSolver::solve(hue, chroma, tone);
        const Hct got = Hct::fromArgb(argb);
        SCOPED_TRACE(testing::Message() << "hue " << hue << " chroma " << chroma << " tone " << tone);
        EXPECT_NEAR(got.tone(), tone, 0.5);
        EXPECT_LE(got.chroma(), chroma + 1.0);
        if (got.chroma() > 10.0) {  // below that, 8-bit rounding alone turns the hue a few degrees
          const double dh = std::abs(std::remainder(got.hue() - hue, 360.0));
          EXPECT_LT(dh, 2.5);
        }
        if (chroma == 200.0) {
          const int low = std::min({redOf(argb), greenOf(argb), blueOf(argb)});
          const int high = std::max({redOf(argb), greenOf(argb), blueOf(argb)});
          EXPECT_TRUE(low == 0 || high == 255);
        } else if (got.chroma() < chroma - 1.0) {
          // Short of the chroma asked only where a bit more would leave the gamut.
          const Hct more = Hct::from(hue, chroma + 10.0, tone);
          EXPECT_NEAR(more.chroma(), got.chroma(), 1.0);
        }
      }
    }
  }
}

TEST(HctSolver, GreysBlackAndWhiteNeedNoHue) {
  EXPECT_EQ(HctSolver::solve(123.0, 0.0, 50.0), argbFromLstar(50.0));
  EXPECT_EQ(HctSolver::solve(123.0, 36.0, 0.0), 0xFF000000u);
  EXPECT_EQ(HctSolver::solve(123.0, 36.0, 100.0), 0xFFFFFFFFu);
  // Hue is taken modulo 360.
  EXPECT_EQ(HctSolver::solve(-60.0, 36.0, 40.0), HctSolver::solve(300.0, 36.0, 40.0));
  EXPECT_EQ(HctSolver::solve(420.0, 36.0, 40.0), HctSolver::solve(60.0, 36.0, 40.0));
}

TEST(HctSolver, NearWhiteHuesWithNoColourStillGiveThatTone) {
  // At tone 99 the gamut holds no orange: the answer is an off-white, not a crash or a jump.
  for (double hue : {0.0, 30.0, 60.0, 90.0, 330.0}) {
    const Hct got = Hct::fromArgb(HctSolver::solve(hue, 36.0, 99.0));
    EXPECT_NEAR(got.tone(), 99.0, 0.5) << hue;
    EXPECT_LT(got.chroma(), 5.0) << hue;
  }
}

TEST(HctSolver, RefusesNanAndInfiniteInput) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double hue, chroma, tone;
  };
  for (const Case& c : {Case{nan, 36.0, 40.0}, Case{120.0, nan, 40.0}, Case{120.0, 36.0, nan},
                        Case{inf, 36.0, 40.0}, Case{120.0, inf, 40.0}, Case{120.0, 36.0, -inf}}) {
    SCOPED_TRACE(testing::Message() << "hue " << c.hue << " chroma " << c.chroma << " tone " << c.tone);
    EXPECT_THROW(HctSolver::solve(c.hue, c.chroma, c.tone), std::invalid_argument);
  }
  // Out-of-range but finite values keep their defined meaning.
  EXPECT_EQ(HctSolver::solve(120.0, -5.0, 50.0), argbFromLstar(50.0));
  EXPECT_EQ(HctSolver::solve(120.0, 36.0, -3.0), 0xFF000000u);
  EXPECT_EQ(HctSolver::solve(120.0, 36.0, 140.0), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace material::color
