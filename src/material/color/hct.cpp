/*
 * Both factories end in the private constructor, which measures hue, chroma and tone from the
 * final sRGB colour, so they may differ from the values requested.
 */
#include "material/color/hct.h"

#include "material/color/cam16.h"
#include "material/color/hct_solver.h"

namespace material::color {

Hct::Hct(Argb argb) : argb_(argb) {
  const Cam16 cam = Cam16::fromArgb(argb);
  hue_ = cam.hue;
  chroma_ = cam.chroma;
  tone_ = lstarFromArgb(argb);
}

Hct Hct::fromArgb(Argb argb) { return Hct(argb); }

Hct Hct::from(double hue, double chroma, double tone) { return Hct(HctSolver::solve(hue, chroma, tone)); }

}  // namespace material::color
