#pragma once

#include "material/color/argb.h"
#include "material/color/viewing_conditions.h"

namespace material::color {

// A colour's appearance under given viewing conditions, in the CAM16 model.
struct Cam16 {
  double hue = 0.0;     // h, degrees in [0, 360)
  double chroma = 0.0;  // C
  double j = 0.0;       // lightness J
  double q = 0.0;       // brightness Q
  double m = 0.0;       // colourfulness M
  double s = 0.0;       // saturation s
  double jstar = 0.0;   // CAM16-UCS J*
  double astar = 0.0;   // CAM16-UCS a*
  double bstar = 0.0;   // CAM16-UCS b*

  static Cam16 fromXyz(const Xyz& xyz, const ViewingConditions& vc = ViewingConditions::standard());
  static Cam16 fromArgb(Argb argb, const ViewingConditions& vc = ViewingConditions::standard());
  // The colour of lightness J, chroma C and hue h (degrees). Throws std::invalid_argument
  // for a negative J or chroma, or any NaN or infinite argument.
  static Cam16 fromJch(double j, double chroma, double hue,
                       const ViewingConditions& vc = ViewingConditions::standard());

  // Inverse model. Colours outside sRGB come back out of range (or clamped, for Argb).
  Xyz toXyz(const ViewingConditions& vc = ViewingConditions::standard()) const;
  Argb toArgb(const ViewingConditions& vc = ViewingConditions::standard()) const;
};

}  // namespace material::color
