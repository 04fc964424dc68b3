/*
 * Turns a description of the viewing environment into the constants that the CAM16 transforms
 * share. make first rejects input that would lead to a division by zero or a NaN, then derives the
 * surround, adaptation, background and white response in that order, since each later step uses
 * earlier results. standard runs make once and hands out the same object from then on.
 */
#include "material/color/viewing_conditions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace material::color {
namespace {

double lerp(double from, double to, double amount) { return from + (to - from) * amount; }

// Never returns, so the code after a failed check can rely on the value being valid.
[[noreturn]] void refuse(const char* what, double value) {
  throw std::invalid_argument(std::string("Impossible viewing conditions: ") + what + ", got " +
                              std::to_string(value));
}

}  // namespace

ViewingConditions ViewingConditions::make(const Options& options) {
  const Xyz& white = options.whitePoint;
  const double la = options.adaptingLuminance;
  // Without light, or with a white no cone sees, every correlate divides by zero.
  if (!(std::isfinite(la) && la > 0.0)) refuse("the adapting luminance must be above 0 cd/m²", la);
  for (const double component : {white.x, white.y, white.z})
    if (!(std::isfinite(component) && component > 0.0)) refuse("the white point must be positive", component);
  const Vec3 cones = m16 * Vec3{white.x, white.y, white.z};
  for (int i = 0; i < 3; ++i)
    if (!(cones[i] > 0.0)) refuse("the white point must excite every cone", cones[i]);
  // Written as a negated range test so that NaN, which fails every comparison, is refused too.
  if (!(options.surround >= 0.0 && options.surround <= 2.0))
    refuse("the surround runs from 0 (dark) to 2 (average)", options.surround);
  if (!std::isfinite(options.backgroundLstar))
    refuse("the background L* must be finite", options.backgroundLstar);
  // As Material's own conditions do: a black background would make the induction infinite.
  const double backgroundLstar = std::max(0.1, options.backgroundLstar);

  // Surround: F runs 0.8 (dark) to 1.0 (average); c follows CIECAM02's table.
  const double f = 0.8 + options.surround / 10.0;
  // The two pieces meet at 0.59: surround 0 gives f 0.8 and c 0.525, surround 1 gives 0.9 and
  // 0.59, surround 2 gives 1.0 and 0.69.
  const double c = f >= 0.9 ? lerp(0.59, 0.69, (f - 0.9) * 10.0) : lerp(0.525, 0.59, (f - 0.8) * 10.0);
  const double d = options.discountingIlluminant
                       ? 1.0
                       : std::clamp(f * (1.0 - (1.0 / 3.6) * std::exp((-la - 42.0) / 92.0)), 0.0, 1.0);

  ViewingConditions vc;
  vc.c = c;
  vc.nc = f;
  // With d at 1 the gain is white.y / cone, which makes the white's three responses equal; with d
  // at 0 it is 1 and nothing adapts.
  for (int i = 0; i < 3; ++i) vc.rgbD[i] = d * (white.y / cones[i]) + 1.0 - d;

  const double k = 1.0 / (5.0 * la + 1.0);
  const double k4 = k * k * k * k;
  const double k4f = 1.0 - k4;
  vc.fl = k4 * la + 0.1 * k4f * k4f * std::cbrt(5.0 * la);
  vc.flRoot = std::pow(vc.fl, 0.25);

  vc.n = yFromLstar(backgroundLstar) / white.y;
  vc.z = 1.48 + std::sqrt(vc.n);
  vc.nbb = 0.725 / std::pow(vc.n, 0.2);
  vc.ncb = vc.nbb;

  Vec3 adapted{};
  for (int i = 0; i < 3; ++i) {
    // The checks above keep the base positive, so the fractional power cannot yield NaN.
    const double p = std::pow(vc.fl * vc.rgbD[i] * cones[i] / 100.0, 0.42);
    adapted[i] = 400.0 * p / (p + 27.13);
  }
  vc.aw = (2.0 * adapted[0] + adapted[1] + 0.05 * adapted[2]) * vc.nbb;
  return vc;
}

const ViewingConditions& ViewingConditions::standard() {
  // Built on the first call, which C++ makes thread-safe. The adapting luminance comes to about
  // 11.7 cd/m²: 63.66 × 18.42 / 100.
  static const ViewingConditions conditions = make({
      .whitePoint = whitePointD65,
      .adaptingLuminance = 200.0 / std::numbers::pi * yFromLstar(50.0) / 100.0,
      .backgroundLstar = 50.0,
      .surround = 2.0,
      .discountingIlluminant = false,
  });
  return conditions;
}

}  // namespace material::color
