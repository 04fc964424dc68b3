#include "material/color/hct_solver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "material/color/angles.h"
#include "material/color/matrix3.h"
#include "material/color/viewing_conditions.h"

namespace material::color {
namespace {

// Channels this far above 1 still count as in gamut (and clamp), matching the J iteration's
// own tolerance.
constexpr double gamutSlack = 1.0001;

// The standard viewing conditions folded into two matrices between linear sRGB (0..1) and
// the cone responses as they enter the compression (F_L × D × cone / 100).
struct Model {
  const ViewingConditions& vc = ViewingConditions::standard();
  Matrix3 toCompressed;
  Matrix3 fromCompressed;
  double chromaFactor = 0.0;
  double jExponent = 0.0;
  double inverseJExponent = 0.0;
  double awOverNbb = 0.0;
  Vec3 achromatic{};  // linear sRGB of the achromatic colour of luminance 1

  Model() {
    Matrix3 srgbToCones = m16 * srgbToXyz;
    Vec3 gains{};
    for (int i = 0; i < 3; ++i) gains[i] = vc.fl * vc.rgbD[i];  // × 100 (XYZ scale) / 100
    toCompressed = srgbToCones.scaledRows(gains);
    fromCompressed = toCompressed.inverse();
    chromaFactor = std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    jExponent = vc.c * vc.z;
    inverseJExponent = 1.0 / jExponent;
    awOverNbb = vc.aw / vc.nbb;
    // Chroma 0 means equal compressed cone responses.
    achromatic = fromCompressed * Vec3{1.0, 1.0, 1.0};
    const double y = srgbToXyz.rows[1][0] * achromatic[0] + srgbToXyz.rows[1][1] * achromatic[1] +
                     srgbToXyz.rows[1][2] * achromatic[2];
    for (double& c : achromatic) c /= y;
  }
};

const Model& model() {
  static const Model built;
  return built;
}

struct Opponent {
  double ra, ga, ba;
};

Opponent compressed(const Model& md, const LinearRgb& rgb) {
  const Vec3 x = md.toCompressed * Vec3{rgb.r, rgb.g, rgb.b};
  auto compress = [](double v) {
    const double p = std::exp(0.42 * std::log(std::abs(v)));
    return std::copysign(400.0 * p / (p + 27.13), v);
  };
  return {compress(x[0]), compress(x[1]), compress(x[2])};
}

double hueOf(const Model& md, const LinearRgb& rgb) {
  const auto [ra, ga, ba] = compressed(md, rgb);
  const double a = (11.0 * ra - 12.0 * ga + ba) / 11.0;
  const double b = (ra + ga - 2.0 * ba) / 9.0;
  const double hue = std::atan2(b, a) * degrees;
  return hue < 0.0 ? hue + 360.0 : hue;
}

double chromaOf(const Model& md, const LinearRgb& rgb) {
  const auto [ra, ga, ba] = compressed(md, rgb);
  const double a = (11.0 * ra - 12.0 * ga + ba) / 11.0;
  const double b = (ra + ga - 2.0 * ba) / 9.0;
  const double u = (20.0 * ra + 20.0 * ga + 21.0 * ba) / 20.0;
  const double p2 = (40.0 * ra + 20.0 * ga + ba) / 20.0;
  const double j = 100.0 * std::pow(p2 * md.vc.nbb / md.vc.aw, md.jExponent);
  const double hueRadians = std::atan2(b, a);
  const double p1 = 50000.0 / 13.0 * 0.25 * (std::cos(hueRadians + 2.0) + 3.8) * md.vc.nc * md.vc.ncb;
  const double t = p1 * std::hypot(a, b) / (u + 0.305);
  return std::pow(t, 0.9) * md.chromaFactor * std::sqrt(j / 100.0);
}

// The parts of the inverse model fixed by hue and chroma.
struct Request {
  double cos, sin, p1, logChroma;
};

Request request(const Model& md, double hue, double chroma) {
  const double radians = hue / degrees;
  return {std::cos(radians), std::sin(radians),
          50000.0 / 13.0 * 0.25 * (std::cos(radians + 2.0) + 3.8) * md.vc.nc * md.vc.ncb,
          std::log(chroma / md.chromaFactor)};
}

double luminance(const LinearRgb& rgb) {
  const Vec3& w = srgbToXyz.rows[1];
  return w[0] * rgb.r + w[1] * rgb.g + w[2] * rgb.b;
}

// Inverse model at lightness j: linear sRGB, possibly outside 0..1. Constant divisions are
// written as products: this runs a few hundred times per scheme.
LinearRgb linearAt(const Model& md, const Request& h, double j) {
  constexpr double inverse1403 = 1.0 / 1403.0;
  constexpr double inverse042 = 1.0 / 0.42;
  constexpr double inverse09 = 1.0 / 0.9;
  // t = (C / (√(J/100) × factor))^(1/0.9) and p2 ∝ (J/100)^(1/(cz)), sharing one log.
  const double logJ = std::log(j * 0.01);
  const double t = std::exp((h.logChroma - 0.5 * logJ) * inverse09);
  const double p2 = md.awOverNbb * std::exp(logJ * md.inverseJExponent);
  const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * h.p1 + 11.0 * t * h.cos + 108.0 * t * h.sin);
  const double a = gamma * h.cos;
  const double b = gamma * h.sin;
  auto uncompress = [](double v) {
    const double magnitude = std::abs(v);
    return std::copysign(std::exp(std::log(27.13 * magnitude / (400.0 - magnitude)) * inverse042), v);
  };
  const Vec3 x{uncompress((460.0 * p2 + 451.0 * a + 288.0 * b) * inverse1403),
               uncompress((460.0 * p2 - 891.0 * a - 261.0 * b) * inverse1403),
               uncompress((460.0 * p2 - 220.0 * a - 6300.0 * b) * inverse1403)};
  const Vec3 rgb = md.fromCompressed * x;
  return {rgb[0], rgb[1], rgb[2]};
}

// Signed hue difference in (-180, 180].
double hueDelta(double from, double to) {
  double d = to - from;
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

LinearRgb mix(const LinearRgb& a, const LinearRgb& b, double s) {
  return {a.r + (b.r - a.r) * s, a.g + (b.g - a.g) * s, a.b + (b.b - a.b) * s};
}

// Root of f on [lo, hi] where f(lo) <= 0 <= f(hi), by the Illinois variant of regula falsi;
// done once |f| < 1e-10 (degrees of hue, here: far below what moves a rounded channel).
template <typename F>
double findRoot(F&& f, double lo, double hi, double flo, double fhi) {
  if (flo == 0.0) return lo;
  if (fhi == 0.0) return hi;
  int side = 0;
  for (int i = 0; i < 100 && hi - lo > 1e-15 * std::max(1.0, std::abs(hi)); ++i) {
    double x = (flo * hi - fhi * lo) / (flo - fhi);
    if (!(x > lo && x < hi)) x = 0.5 * (lo + hi);
    const double fx = f(x);
    if (std::abs(fx) < 1e-10) return x;
    if (fx < 0.0) {
      lo = x;
      flo = fx;
      if (side == -1) fhi *= 0.5;
      side = -1;
    } else {
      hi = x;
      fhi = fx;
      if (side == 1) flo *= 0.5;
      side = 1;
    }
  }
  return std::abs(flo) < std::abs(fhi) ? lo : hi;
}

struct Vertex {
  LinearRgb rgb;
  double hue;
};

// A plane cuts at most six of the cube's edges; insertion sort suits that.
template <typename Less>
void sortVertices(std::array<Vertex, 6>& vertices, int count, Less less) {
  for (int i = 1; i < count; ++i) {
    for (int k = i; k > 0 && less(vertices[k], vertices[k - 1]); --k) std::swap(vertices[k], vertices[k - 1]);
  }
}

// Near white (tone above about 98.5) the slice no longer holds the achromatic colour, hue
// stops running once round the edge, and some hues have no colour there at all. Walk the
// edge in small steps and keep the most chromatic crossing of the hue or, when there is
// none, the least chromatic corner: the nearest to neutral that this tone has.
LinearRgb boundaryAwayFromGrey(const Model& md, std::array<Vertex, 6>& vertices, int count, double hue) {
  LinearRgb centre{};
  for (int k = 0; k < count; ++k) {
    centre.r += vertices[k].rgb.r / count;
    centre.b += vertices[k].rgb.b / count;
  }
  // The slice is a convex polygon; red and blue alone place its points, since its plane
  // is not parallel to the green axis.
  auto angle = [&](const Vertex& v) { return std::atan2(v.rgb.b - centre.b, v.rgb.r - centre.r); };
  sortVertices(vertices, count, [&](const Vertex& a, const Vertex& b) { return angle(a) < angle(b); });

  constexpr int steps = 16;
  LinearRgb best{};
  double bestChroma = -1.0;
  for (int k = 0; k < count; ++k) {
    const LinearRgb& from = vertices[k].rgb;
    const LinearRgb& to = vertices[(k + 1) % count].rgb;
    double previousS = 0.0;
    double previousDelta = hueDelta(hue, vertices[k].hue);
    for (int step = 1; step <= steps; ++step) {
      const double s = static_cast<double>(step) / steps;
      const double delta = hueDelta(hue, hueOf(md, mix(from, to, s)));
      const bool crosses = (previousDelta <= 0.0) != (delta <= 0.0) && std::abs(delta - previousDelta) < 90.0;
      if (crosses) {
        const double sign = delta > previousDelta ? 1.0 : -1.0;
        auto f = [&](double t) { return sign * hueDelta(hue, hueOf(md, mix(from, to, t))); };
        const double root = findRoot(f, previousS, s, sign * previousDelta, sign * delta);
        const LinearRgb crossing = mix(from, to, root);
        const double chroma = chromaOf(md, crossing);
        if (chroma > bestChroma) {
          bestChroma = chroma;
          best = crossing;
        }
      }
      previousS = s;
      previousDelta = delta;
    }
  }
  if (bestChroma >= 0.0) return best;
  const Vertex* neutral = &vertices[0];
  double neutralChroma = chromaOf(md, neutral->rgb);
  for (int k = 1; k < count; ++k) {
    const double chroma = chromaOf(md, vertices[k].rgb);
    if (chroma < neutralChroma) {
      neutralChroma = chroma;
      neutral = &vertices[k];
    }
  }
  return neutral->rgb;
}

// The most chromatic colour of this hue at luminance y: where the hue meets the edge of
// the sRGB cube's slice at that luminance.
LinearRgb gamutBoundary(const Model& md, double y, double hue) {
  const Vec3& w = srgbToXyz.rows[1];
  std::array<Vertex, 6> vertices{};
  int count = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    for (int corner = 0; corner < 4; ++corner) {
      Vec3 p{};
      p[u] = corner & 1;
      p[v] = (corner >> 1) & 1;
      p[axis] = (y - w[u] * p[u] - w[v] * p[v]) / w[axis];
      if (p[axis] < 0.0 || p[axis] > 1.0) continue;
      const LinearRgb rgb{p[0], p[1], p[2]};
      bool duplicate = false;
      for (int k = 0; k < count; ++k) {
        const LinearRgb& q = vertices[k].rgb;
        duplicate =
            duplicate || (std::abs(q.r - rgb.r) + std::abs(q.g - rgb.g) + std::abs(q.b - rgb.b) < 1e-13);
      }
      if (!duplicate && count < 6) vertices[count++] = {rgb, hueOf(md, rgb)};
    }
  }

  const Vec3& grey = md.achromatic;
  if (std::max({grey[0], grey[1], grey[2]}) * y > 1.0) return boundaryAwayFromGrey(md, vertices, count, hue);

  // With the achromatic colour inside the slice, hue rises monotonically round its edge, so
  // the edge between the two vertices whose hues enclose the target holds it.
  sortVertices(vertices, count, [](const Vertex& a, const Vertex& b) { return a.hue < b.hue; });
  int next = 0;
  while (next < count && vertices[next].hue <= hue) ++next;
  const Vertex& from = vertices[(next + count - 1) % count];
  const Vertex& to = vertices[next % count];
  auto f = [&](double s) { return hueDelta(hue, hueOf(md, mix(from.rgb, to.rgb, s))); };
  const double s = findRoot(f, 0.0, 1.0, hueDelta(hue, from.hue), hueDelta(hue, to.hue));
  return mix(from.rgb, to.rgb, s);
}

}  // namespace

Argb HctSolver::solve(double hue, double chroma, double tone) {
  // NaN would slip past every comparison below and reach an integer conversion.
  if (!std::isfinite(hue) || !std::isfinite(chroma) || !std::isfinite(tone))
    throw std::invalid_argument("HCT needs finite hue, chroma and tone, got hue " + std::to_string(hue) +
                                ", chroma " + std::to_string(chroma) + ", tone " + std::to_string(tone));
  if (chroma < 1e-4 || tone < 1e-4 || tone > 99.9999) return argbFromLstar(tone);
  hue = std::fmod(hue, 360.0);
  if (hue < 0.0) hue += 360.0;

  const Model& md = model();
  const double y = yFromLstar(tone) / 100.0;

  // Newton's method on J for luminance y, with the step that takes Y as growing with J
  // squared. Material's reference colours come from exactly this iteration: its start
  // (11 √Y), its step and its stop at |ΔY| < 0.002 (Y on 0..100). The same iterate rounds
  // to the same colour, where converging fully moves about one scheme in five by one level
  // in some channel.
  const Request terms = request(md, hue, chroma);
  const double target = y * 100.0;
  double j = std::sqrt(target) * 11.0;
  for (int round = 0; round < 5; ++round) {
    const LinearRgb rgb = linearAt(md, terms, j);
    const double luminance100 = luminance(rgb) * 100.0;
    if (!(luminance100 > 0.0)) break;  // no colour has this chroma here
    if (round == 4 || std::abs(luminance100 - target) < 0.002) {
      const bool inGamut = rgb.r >= 0.0 && rgb.g >= 0.0 && rgb.b >= 0.0 && rgb.r <= gamutSlack &&
                           rgb.g <= gamutSlack && rgb.b <= gamutSlack;
      if (inGamut) return argbFromLinearRgb(rgb);
      break;
    }
    j -= (luminance100 - target) * j / (2.0 * luminance100);
  }
  // Too chromatic for this hue and tone: the most chromatic colour there is.
  return argbFromLinearRgb(gamutBoundary(md, y, hue));
}

}  // namespace material::color
