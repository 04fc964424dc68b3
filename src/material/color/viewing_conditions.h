#pragma once

#include "material/color/argb.h"
#include "material/color/matrix3.h"

namespace material::color {

// The CAM16 parameters that depend only on how a colour is viewed, computed once per set of
// viewing conditions and shared by every forward and inverse transform under them.
struct ViewingConditions {
  struct Options {
    Xyz whitePoint = whitePointD65;
    double adaptingLuminance = 0.0;  // L_A, cd/m²
    double backgroundLstar = 50.0;
    double surround = 2.0;  // 0 dark, 1 dim, 2 average
    bool discountingIlluminant = false;
  };

  double n = 0.0;       // background relative luminance Y_b / Y_w
  double aw = 0.0;      // achromatic response of the white
  double nbb = 0.0;     // background induction factor
  double ncb = 0.0;     // chromatic induction factor
  double c = 0.0;       // surround impact
  double nc = 0.0;      // chromatic surround induction
  double fl = 0.0;      // luminance-level adaptation factor
  double flRoot = 0.0;  // fl^0.25
  double z = 0.0;       // base exponential nonlinearity
  Vec3 rgbD{};          // per-cone degree-of-adaptation gains

  // Throws std::invalid_argument for conditions no observer has: no light (L_A ≤ 0), a
  // white point that is not positive, a surround outside 0..2, or a NaN anywhere. A
  // background L* below 0.1 counts as 0.1.
  static ViewingConditions make(const Options& options);

  // The Material colour system's: D65, L_A = 200/π × Y(L* 50)/100, background L* 50,
  // average surround, no discounting.
  static const ViewingConditions& standard();
};

}  // namespace material::color
