#pragma once

#include "material/color/argb.h"

namespace material::color {

// Turns an HCT request into a displayable sRGB colour: of all in-gamut colours with the
// given CAM16 hue and tone (L*), the one whose chroma is the largest not above `chroma`.
// Tone is clamped to 0..100 and a chroma at or below 0 gives a grey; a NaN or infinite
// argument throws std::invalid_argument. Runs on any thread; pure.
class HctSolver {
 public:
  static Argb solve(double hue, double chroma, double tone);
};

}  // namespace material::color
