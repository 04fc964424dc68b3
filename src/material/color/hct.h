#pragma once

#include "material/color/argb.h"

namespace material::color {

// A colour by hue and chroma (from CAM16 under the standard viewing conditions) and tone
// (L*), always held as the displayable sRGB colour it stands for.
class Hct {
 public:
  static Hct fromArgb(Argb argb);
  // The in-gamut colour of that hue and tone with the largest chroma not above the one asked.
  static Hct from(double hue, double chroma, double tone);

  double hue() const { return hue_; }
  double chroma() const { return chroma_; }
  double tone() const { return tone_; }
  Argb toArgb() const { return argb_; }

  bool operator==(const Hct& other) const { return argb_ == other.argb_; }

 private:
  explicit Hct(Argb argb);

  Argb argb_ = 0;
  double hue_ = 0.0;
  double chroma_ = 0.0;
  double tone_ = 0.0;
};

}  // namespace material::color
