/*
 * Checks the CAM16 colour model against a table of expected correlates, then runs it backwards to
 * XYZ and to the packed colour. The remaining tests cover input that must be refused with
 * std::invalid_argument, both for the correlates and for the viewing conditions, and the black
 * extremes that must still give finite results.
 */
#include "material/color/cam16.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "material/color/oracle_expected.h"

namespace material::color {
namespace {

void expectClose(double got, double want, const char* what, Argb argb) {
  EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::abs(want))) << what << " of " << std::hex << argb;
}

TEST(Cam16, AppearanceOfKnownColoursUnderTheStandardConditions) {
  for (const oracle::Appearance& c : oracle::appearances) {
    const Cam16 cam = Cam16::fromArgb(c.argb);
    // With almost no chroma, hue is the angle of a near-zero vector and rounding noise decides it,
    // so it is not compared.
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
  for (const oracle::Appearance& c : oracle::appearances) {
    // Black is left out here; the zero-lightness inverse is checked on its own in the next test.
    if (c.argb == 0xFF000000u) continue;
    const Cam16 forward = Cam16::fromArgb(c.argb);
    const Xyz want = xyzFromArgb(c.argb);
    // Only J, chroma and hue are handed over, so these three must be enough to recover XYZ.
    const Xyz got = Cam16::fromJch(forward.j, forward.chroma, forward.hue).toXyz();
    EXPECT_NEAR(got.x, want.x, 1e-9) << std::hex << c.argb;
    EXPECT_NEAR(got.y, want.y, 1e-9) << std::hex << c.argb;
    EXPECT_NEAR(got.z, want.z, 1e-9) << std::hex << c.argb;
    EXPECT_EQ(forward.toArgb(), c.argb);
  }
}

TEST(Cam16, FromJchRefusesNegativeAndNonFiniteCorrelates) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double j, chroma, hue;
  };
  // Each case spoils one argument and keeps the other two valid. NaN needs its own cases because
  // it compares false with everything, so a plain "less than zero" check would let it pass.
  for (const Case& c : {Case{-1.0, 20.0, 90.0}, Case{50.0, -1.0, 90.0}, Case{nan, 20.0, 90.0},
                        Case{50.0, 20.0, nan}, Case{std::numeric_limits<double>::infinity(), 20.0, 90.0}}) {
    SCOPED_TRACE(testing::Message() << "J " << c.j << " chroma " << c.chroma << " hue " << c.hue);
    EXPECT_THROW(Cam16::fromJch(c.j, c.chroma, c.hue), std::invalid_argument);
  }
  const Cam16 black = Cam16::fromJch(0.0, 0.0, 0.0);
  // NaN equals nothing, so this also shows that zero lightness did not turn the saturation into
  // 0/0.
  EXPECT_EQ(black.s, 0.0);
  EXPECT_EQ(black.toArgb(), 0xFF000000u);
}

TEST(ViewingConditions, RefusesConditionsNoObserverHas) {
  using Options = ViewingConditions::Options;
  // A valid base: a case built from it can only be refused for the one field it changes.
  const Options standard{.whitePoint = whitePointD65, .adaptingLuminance = 11.7, .backgroundLstar = 50.0};
  struct Case {
    const char* name;
    Options options;
  };
  // Applies the change to a copy, so the cases cannot affect one another.
  const auto with = [&](auto change) {
    Options o = standard;
    change(o);
    return o;
  };
  const Case cases[] = {
      {"all defaults (no light)", Options{}},
      {"negative light", with([](Options& o) { o.adaptingLuminance = -1.0; })},
      {"NaN light", with([](Options& o) { o.adaptingLuminance = std::nan(""); })},
      {"black white point", with([](Options& o) {
         o.whitePoint = {0.0, 0.0, 0.0};
       })},
      {"NaN background", with([](Options& o) { o.backgroundLstar = std::nan(""); })},
      {"surround beyond average", with([](Options& o) { o.surround = 3.0; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(ViewingConditions::make(c.options), std::invalid_argument);
  }

  // A black background is taken as L* 0.1, as in Material's own conditions: finite throughout.
  const ViewingConditions dark = ViewingConditions::make(with([](Options& o) { o.backgroundLstar = 0.0; }));
  for (const double v : {dark.n, dark.aw, dark.nbb, dark.z, dark.fl})
    EXPECT_TRUE(std::isfinite(v) && v > 0.0) << v;
  // The same conditions go into both directions; the inverse undoes the forward model only under
  // the conditions that it used.
  EXPECT_EQ(Cam16::fromArgb(0xFF0B63F6u, dark).toArgb(dark), 0xFF0B63F6u);
}

}  // namespace
}  // namespace material::color
