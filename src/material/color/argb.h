#pragma once

#include <cstdint>

namespace material::color {

// A colour as 0xAARRGGBB.
using Argb = std::uint32_t;

// Linear-light sRGB, each channel 0..1 inside the gamut.
struct LinearRgb {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
};

// CIE XYZ on the scale where the white's Y is 100.
struct Xyz {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// CIE L*a*b* relative to D65.
struct Lab {
  double l = 0.0;
  double a = 0.0;
  double b = 0.0;
};

// D65 (2° observer), Y = 100.
inline constexpr Xyz whitePointD65{95.047, 100.0, 108.883};

constexpr int alphaOf(Argb argb) { return static_cast<int>((argb >> 24) & 0xFF); }
constexpr int redOf(Argb argb) { return static_cast<int>((argb >> 16) & 0xFF); }
constexpr int greenOf(Argb argb) { return static_cast<int>((argb >> 8) & 0xFF); }
constexpr int blueOf(Argb argb) { return static_cast<int>(argb & 0xFF); }

// Opaque colour from 0..255 channels.
constexpr Argb argbFromRgb(int red, int green, int blue) {
  return 0xFF000000u | (static_cast<Argb>(red & 0xFF) << 16) | (static_cast<Argb>(green & 0xFF) << 8) |
         static_cast<Argb>(blue & 0xFF);
}

// sRGB transfer function: 0..255 channel to linear 0..1, and back (rounded, clamped).
double linearized(int channel);
int delinearized(double linear);

LinearRgb linearRgbFromArgb(Argb argb);
Argb argbFromLinearRgb(const LinearRgb& rgb);

Xyz xyzFromLinearRgb(const LinearRgb& rgb);
LinearRgb linearRgbFromXyz(const Xyz& xyz);
Xyz xyzFromArgb(Argb argb);
Argb argbFromXyz(const Xyz& xyz);

Lab labFromXyz(const Xyz& xyz);
Xyz xyzFromLab(const Lab& lab);
Lab labFromArgb(Argb argb);
Argb argbFromLab(const Lab& lab);

// L* (0..100) and relative luminance Y (0..100) of the D65 white.
double yFromLstar(double lstar);
double lstarFromY(double y);
double lstarFromArgb(Argb argb);
// The grey of that L*.
Argb argbFromLstar(double lstar);

}  // namespace material::color
