#pragma once

#include <numbers>

namespace material::color {

// Degrees in one radian: CAM16 keeps its hues in degrees, the trigonometry wants radians.
inline constexpr double degrees = 180.0 / std::numbers::pi;

}  // namespace material::color
