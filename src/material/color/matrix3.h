#pragma once

#include <array>

namespace material::color {

using Vec3 = std::array<double, 3>;

// A 3×3 matrix for the colour-space transforms, evaluated at compile time where it can be.
struct Matrix3 {
  std::array<Vec3, 3> rows{};

  constexpr Vec3 operator*(const Vec3& v) const {
    return {rows[0][0] * v[0] + rows[0][1] * v[1] + rows[0][2] * v[2],
            rows[1][0] * v[0] + rows[1][1] * v[1] + rows[1][2] * v[2],
            rows[2][0] * v[0] + rows[2][1] * v[1] + rows[2][2] * v[2]};
  }

  constexpr Matrix3 operator*(const Matrix3& o) const {
    Matrix3 out;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        out.rows[i][j] = rows[i][0] * o.rows[0][j] + rows[i][1] * o.rows[1][j] + rows[i][2] * o.rows[2][j];
      }
    }
    return out;
  }

  // Scales row i by s[i], i.e. diag(s) × this.
  constexpr Matrix3 scaledRows(const Vec3& s) const {
    Matrix3 out = *this;
    for (int i = 0; i < 3; ++i) {
      for (double& x : out.rows[i]) x *= s[i];
    }
    return out;
  }

  constexpr Matrix3 inverse() const {
    const auto& m = rows;
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    Matrix3 out;
    out.rows = {{{c00 / det, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det,
                  (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det},
                 {c01 / det, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det,
                  (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det},
                 {c02 / det, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det,
                  (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det}}};
    return out;
  }
};

// Linear sRGB (0..1) to XYZ (0..1): the sRGB matrix to eight places with its published
// Y row; each row sums to the D65 white above, so greys keep (almost exactly) no hue.
inline constexpr Matrix3 srgbToXyz{
    {{{0.41233895, 0.35762064, 0.18051042}, {0.2126, 0.7152, 0.0722}, {0.01932141, 0.11916382, 0.95034478}}}};
inline constexpr Matrix3 xyzToSrgb = srgbToXyz.inverse();

// CAM16's XYZ to cone-response matrix.
inline constexpr Matrix3 m16{
    {{{0.401288, 0.650173, -0.051461}, {-0.250268, 1.204414, 0.045854}, {-0.002079, 0.048952, 0.953127}}}};
inline constexpr Matrix3 m16Inverse = m16.inverse();

}  // namespace material::color
