/*
 * Solves each palette tone afresh from the stored hue and chroma, with one blended exception for
 * yellows.
 */
#include "material/color/tonal_palette.h"

#include <cmath>

#include "material/color/hct_solver.h"

namespace material::color {
namespace {

Argb average(Argb a, Argb b) {
  // Halves round up: channels 10 and 13 average 11.5 and give 12.
  auto mean = [](int x, int y) { return static_cast<int>(std::floor((x + y) / 2.0 + 0.5)); };
  return argbFromRgb(mean(redOf(a), redOf(b)), mean(greenOf(a), greenOf(b)), mean(blueOf(a), blueOf(b)));
}

}  // namespace

Argb TonalPalette::tone(double tone) const {
  if (tone == 99.0 && hue_ >= 105.0 && hue_ < 125.0) {
    return average(HctSolver::solve(hue_, chroma_, 98.0), HctSolver::solve(hue_, chroma_, 100.0));
  }
  return HctSolver::solve(hue_, chroma_, tone);
}

}  // namespace material::color
