/*
 * Converts colours between packed sRGB, linear light, XYZ, L*a*b* and L*. Each longer conversion
 * is a chain of the short ones, with XYZ as the hub. Values are clamped only when they are packed
 * into 8-bit channels, so the steps between can carry out-of-gamut colours unharmed. Alpha is
 * ignored on the way in and comes out opaque.
 */
#include "material/color/argb.h"

#include <algorithm>
#include <cmath>

#include "material/color/matrix3.h"

namespace material::color {
namespace {

// CIE constants, as exact ratios: ε = (6/29)^3, κ = (29/3)^3.
constexpr double epsilon = 216.0 / 24389.0;
constexpr double kappa = 24389.0 / 27.0;

// The branches meet at epsilon: kappa * epsilon is 8, and (8 + 16) / 116 = 6/29, the cube root of
// epsilon.
double labF(double t) { return t > epsilon ? std::cbrt(t) : (kappa * t + 16.0) / 116.0; }

double labFInverse(double ft) {
  const double cube = ft * ft * ft;
  // Comparing the cube with epsilon picks the branch labF took. Negative values fall to the
  // straight line, and 16/116 gives back 0.
  return cube > epsilon ? cube : (116.0 * ft - 16.0) / kappa;
}

}  // namespace

// Channel 10 (0.0392) is still on the straight part and gives about 0.00304; channel 11 (0.0431)
// is the first on the power curve.
double linearized(int channel) {
  const double normalized = channel / 255.0;
  return normalized <= 0.04045 ? normalized / 12.92 : std::pow((normalized + 0.055) / 1.055, 2.4);
}

int delinearized(double linear) {
  // Negative input takes the straight branch, so pow never gets a negative base. Linear 0.5
  // encodes to about 0.7354, which becomes channel 188.
  const double encoded = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
  // Round half up, then clamp: out-of-gamut input lands on the nearest face.
  const double scaled = std::floor(encoded * 255.0 + 0.5);
  // Clamped while still a double, since casting one beyond int's range is undefined.
  return static_cast<int>(std::clamp(scaled, 0.0, 255.0));
}

LinearRgb linearRgbFromArgb(Argb argb) {
  return {linearized(redOf(argb)), linearized(greenOf(argb)), linearized(blueOf(argb))};
}

Argb argbFromLinearRgb(const LinearRgb& rgb) {
  return argbFromRgb(delinearized(rgb.r), delinearized(rgb.g), delinearized(rgb.b));
}

Xyz xyzFromLinearRgb(const LinearRgb& rgb) {
  // Linear channels run to 1 but XYZ to 100; linearRgbFromXyz divides by the same 100.
  const Vec3 v = srgbToXyz * Vec3{rgb.r * 100.0, rgb.g * 100.0, rgb.b * 100.0};
  return {v[0], v[1], v[2]};
}

LinearRgb linearRgbFromXyz(const Xyz& xyz) {
  const Vec3 v = xyzToSrgb * Vec3{xyz.x / 100.0, xyz.y / 100.0, xyz.z / 100.0};
  return {v[0], v[1], v[2]};
}

Xyz xyzFromArgb(Argb argb) { return xyzFromLinearRgb(linearRgbFromArgb(argb)); }

Argb argbFromXyz(const Xyz& xyz) { return argbFromLinearRgb(linearRgbFromXyz(xyz)); }

Lab labFromXyz(const Xyz& xyz) {
  const double fx = labF(xyz.x / whitePointD65.x);
  const double fy = labF(xyz.y / whitePointD65.y);
  const double fz = labF(xyz.z / whitePointD65.z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

Xyz xyzFromLab(const Lab& lab) {
  // fy comes first because a and b are stored as differences from it: labFromXyz scaled them by
  // 500 and 200.
  const double fy = (lab.l + 16.0) / 116.0;
  const double fx = fy + lab.a / 500.0;
  const double fz = fy - lab.b / 200.0;
  return {labFInverse(fx) * whitePointD65.x, labFInverse(fy) * whitePointD65.y,
          labFInverse(fz) * whitePointD65.z};
}

Lab labFromArgb(Argb argb) { return labFromXyz(xyzFromArgb(argb)); }

Argb argbFromLab(const Lab& lab) { return argbFromXyz(xyzFromLab(lab)); }

// L* 50 gives (66/116)^3, or a Y of about 18.4.
double yFromLstar(double lstar) { return 100.0 * labFInverse((lstar + 16.0) / 116.0); }

double lstarFromY(double y) { return 116.0 * labF(y / 100.0) - 16.0; }

double lstarFromArgb(Argb argb) { return lstarFromY(xyzFromArgb(argb).y); }

Argb argbFromLstar(double lstar) {
  // A grey's linear channels all equal its luminance, so no matrix is needed. L* 50 becomes
  // channel 119.
  const int channel = delinearized(yFromLstar(lstar) / 100.0);
  return argbFromRgb(channel, channel, channel);
}

}  // namespace material::color
