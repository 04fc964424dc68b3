/*
 * Computes CAM16 appearance values from a colour and turns them back into one. The forward path
 * takes XYZ to cone responses, adapts and compresses them, forms two opponent axes and derives the
 * correlates from those. fromJch skips the cones and fills in the same set from lightness, chroma
 * and hue. The inverse reads only j, chroma and hue, so editing another field does not change the
 * colour it returns. A round trip needs the same viewing conditions both ways.
 */
#include "material/color/cam16.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "material/color/angles.h"

namespace material::color {
namespace {

// Post-adaptation compression of one cone response. The model's +0.1 offset is left out
// here and, with it, the -0.305 of the achromatic response; t's denominator keeps its 0.305.
double compress(double adapted, double fl) {
  // The power is taken of the magnitude and the sign put back afterwards, because a negative cone
  // response raised to 0.42 would be NaN.
  const double p = std::pow(fl * std::abs(adapted) / 100.0, 0.42);
  return std::copysign(400.0 * p / (p + 27.13), adapted);
}

double uncompress(double compressed, double fl) {
  const double magnitude = std::abs(compressed);
  // Undoes p / (p + 27.13): a magnitude of 200 gives back p = 27.13. compress stays below 400, but
  // a colour built from arbitrary J, chroma and hue may pass it; the max then keeps a negative
  // base out of pow.
  const double base = std::max(0.0, 27.13 * magnitude / (400.0 - magnitude));
  return std::copysign(100.0 / fl * std::pow(base, 1.0 / 0.42), compressed);
}

// Forward, this multiplies t's power; toXyz divides by it, so both must use the same expression.
double chromaFactor(const ViewingConditions& vc) { return std::pow(1.64 - std::pow(0.29, vc.n), 0.73); }

// Lies between 0.7 and 1.2 for any hue, so it never cancels the chroma.
double eccentricity(double hueRadians) { return 0.25 * (std::cos(hueRadians + 2.0) + 3.8); }

// Completes the correlates with their CAM16-UCS coordinates.
Cam16 withUcs(double hue, double hueRadians, double chroma, double j, double q, double m, double s) {
  // Keeps 0 and 100 in place and lifts what lies between: J 50 becomes about 63.
  const double jstar = (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j);
  // Compresses high colourfulness: 50 becomes about 33.4, while 0 stays 0. astar and bstar are
  // this length laid out along the hue angle.
  const double mstar = std::log1p(0.0228 * m) / 0.0228;
  return {.hue = hue,
          .chroma = chroma,
          .j = j,
          .q = q,
          .m = m,
          .s = s,
          .jstar = jstar,
          .astar = mstar * std::cos(hueRadians),
          .bstar = mstar * std::sin(hueRadians)};
}

}  // namespace

Cam16 Cam16::fromXyz(const Xyz& xyz, const ViewingConditions& vc) {
  const Vec3 cones = m16 * Vec3{xyz.x, xyz.y, xyz.z};
  const double ra = compress(vc.rgbD[0] * cones[0], vc.fl);
  const double ga = compress(vc.rgbD[1] * cones[1], vc.fl);
  const double ba = compress(vc.rgbD[2] * cones[2], vc.fl);

  // Equal cone responses cancel in both axes (11 - 12 + 1 and 1 + 1 - 2), so a and b measure only
  // the departure from neutral.
  const double a = (11.0 * ra - 12.0 * ga + ba) / 11.0;
  const double b = (ra + ga - 2.0 * ba) / 9.0;
  const double u = (20.0 * ra + 20.0 * ga + 21.0 * ba) / 20.0;
  const double p2 = (40.0 * ra + 20.0 * ga + ba) / 20.0;

  // atan2 yields -180 to 180 degrees.
  double hue = std::atan2(b, a) * degrees;
  if (hue < 0.0) hue += 360.0;
  // A tiny negative angle plus 360 can round to exactly 360, which this folds to 0 to keep the
  // range half-open.
  if (hue >= 360.0) hue -= 360.0;
  const double hueRadians = hue / degrees;

  const double achromatic = p2 * vc.nbb;
  // An achromatic response equal to vc.aw gives J 100.
  const double j = 100.0 * std::pow(achromatic / vc.aw, vc.c * vc.z);
  const double q = 4.0 / vc.c * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.flRoot;

  const double p1 = 50000.0 / 13.0 * eccentricity(hueRadians) * vc.nc * vc.ncb;
  const double t = p1 * std::hypot(a, b) / (u + 0.305);
  // Chroma before it is scaled by lightness. Saturation uses this value, which is why fromJch has
  // to recover it from chroma.
  const double alpha = std::pow(t, 0.9) * chromaFactor(vc);
  const double chroma = alpha * std::sqrt(j / 100.0);
  const double m = chroma * vc.flRoot;
  const double s = 50.0 * std::sqrt(alpha * vc.c / (vc.aw + 4.0));

  return withUcs(hue, hueRadians, chroma, j, q, m, s);
}

Cam16 Cam16::fromArgb(Argb argb, const ViewingConditions& vc) { return fromXyz(xyzFromArgb(argb), vc); }

Cam16 Cam16::fromJch(double j, double chroma, double hue, const ViewingConditions& vc) {
  // Both are magnitudes: below zero their square roots are NaN.
  if (!(std::isfinite(j) && j >= 0.0) || !(std::isfinite(chroma) && chroma >= 0.0) || !std::isfinite(hue))
    throw std::invalid_argument("CAM16 needs a finite J and chroma of at least 0 and a finite hue, got J " +
                                std::to_string(j) + ", chroma " + std::to_string(chroma) + ", hue " +
                                std::to_string(hue));
  const double hueRadians = hue / degrees;
  const double q = 4.0 / vc.c * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.flRoot;
  const double m = chroma * vc.flRoot;
  // Reverses chroma = alpha * sqrt(J / 100): J 25 with chroma 20 gives 40. J 0 would divide by
  // zero, so alpha is 0 there.
  const double alpha = j > 0.0 ? chroma / std::sqrt(j / 100.0) : 0.0;
  const double s = 50.0 * std::sqrt(alpha * vc.c / (vc.aw + 4.0));
  return withUcs(hue, hueRadians, chroma, j, q, m, s);
}

Xyz Cam16::toXyz(const ViewingConditions& vc) const {
  const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
  // Undoes the power of 0.9 and the chroma factor, in the reverse of the order fromXyz applied
  // them.
  const double t = std::pow(alpha / chromaFactor(vc), 1.0 / 0.9);
  const double hueRadians = hue / degrees;

  const double achromatic = vc.aw * std::pow(j / 100.0, 1.0 / (vc.c * vc.z));
  // Must stay the same expression as in fromXyz, or the recovered a and b no longer match the
  // chroma.
  const double p1 = 50000.0 / 13.0 * eccentricity(hueRadians) * vc.nc * vc.ncb;
  const double p2 = achromatic / vc.nbb;
  const double hueSin = std::sin(hueRadians);
  const double hueCos = std::cos(hueRadians);

  // The opponent magnitude γ solves the forward model's t equation for a and b.
  const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hueCos + 108.0 * t * hueSin);
  const double a = gamma * hueCos;
  const double b = gamma * hueSin;
  // Solves the forward equations for p2, a and b as a linear system. For a neutral colour each
  // response is 460/1403 = 20/61 of p2, matching the forward weights 40 + 20 + 1 over 20.
  const double ra = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
  const double ga = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
  const double ba = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;

  // Compression was the last step applied to the cones, so it comes off first, then the adaptation
  // factors, then the matrix.
  const Vec3 cones{uncompress(ra, vc.fl) / vc.rgbD[0], uncompress(ga, vc.fl) / vc.rgbD[1],
                   uncompress(ba, vc.fl) / vc.rgbD[2]};
  const Vec3 xyz = m16Inverse * cones;
  return {xyz[0], xyz[1], xyz[2]};
}

Argb Cam16::toArgb(const ViewingConditions& vc) const { return argbFromXyz(toXyz(vc)); }

}  // namespace material::color
