#pragma once

#include "material/color/argb.h"

namespace material::color {

// The tones 0..100 of one hue at one chroma, as the Material colour system builds its
// palettes.
class TonalPalette {
 public:
  TonalPalette(double hue, double chroma) : hue_(hue), chroma_(chroma) {}

  double hue() const { return hue_; }
  double chroma() const { return chroma_; }

  // The palette colour of that tone. For yellow hues, [105, 125), tone 99 is the rounded
  // per-channel average of tones 98 and 100.
  Argb tone(double tone) const;

 private:
  double hue_;
  double chroma_;
};

}  // namespace material::color
