#include "material/color/cam16.h"

#include <gtest/gtest.h>

#include <cmath>

#include "material/color/oracle_expected.h"

namespace material::color {
namespace {

void expectClose(double got, double want, const char* what, Argb argb) {
  EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::abs(want))) << what << " of " << std::hex << argb;
}

TEST(Cam16, AppearanceOfKnownColoursUnderTheStandardConditions) {
  for (const oracle::Appearance& c : oracle::kAppearances) {
    const Cam16 cam = Cam16::fromArgb(c.argb);
    if (c.chroma > 1e-6) {
      expectClose(cam.hue, c.hue, "hue", c.argb);
    }
    expectClose(cam.chroma, c.chroma, "chroma", c.argb);
    expectClose(cam.j, c.j, "J", c.argb);
    expectClose(cam.q, c.q, "Q", c.argb);
    expectClose(cam.m, c.m, "M", c.argb);
    expectClose(cam.s, c.s, "s", c.argb);
    expectClose(cam.jstar, c.jstar, "J*", c.argb);
    expectClose(cam.astar, c.astar, "a*", c.argb);
    expectClose(cam.bstar, c.bstar, "b*", c.argb);
  }
}

TEST(Cam16, InverseUndoesTheForwardModel) {
  for (const oracle::Appearance& c : oracle::kAppearances) {
    if (c.argb == 0xFF000000u) continue;
    const Cam16 forward = Cam16::fromArgb(c.argb);
    const Xyz want = xyzFromArgb(c.argb);
    const Xyz got = Cam16::fromJch(forward.j, forward.chroma, forward.hue).toXyz();
    EXPECT_NEAR(got.x, want.x, 1e-9) << std::hex << c.argb;
    EXPECT_NEAR(got.y, want.y, 1e-9) << std::hex << c.argb;
    EXPECT_NEAR(got.z, want.z, 1e-9) << std::hex << c.argb;
    EXPECT_EQ(forward.toArgb(), c.argb);
  }
}

}  // namespace
}  // namespace material::color
