/*
 * Checks the values Qt would read for its window scaling and takes out those outside the allowed
 * limits. unusable() works through a getter rather than the environment itself, judging settings
 * with factor() or a plain range or list test. dropUnusable() feeds it the process environment and
 * unsets each name that comes back, so Qt later finds that setting absent.
 */
#include "host/scale_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include <QtGlobal>

namespace zelvar::host::scale_settings {

namespace {

std::optional<double> factor(const QByteArray& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value) || value < smallestFactor || value > largestFactor) return std::nullopt;
  return value;
}

// "2;1.5" or "DP-1=2;HDMI-1=1.5" (Qt splits on ';', from Qt 6.6 also on ','): the largest
// factor, or none when one is malformed.
std::optional<double> largestScreenFactor(const QByteArray& text) {
  double largest = 0;
  for (QByteArray entry : QByteArray(text).replace(',', ';').split(';')) {
    if (entry.trimmed().isEmpty()) continue;
    // Only what follows the last '=' is the factor: "DP-1=2" leaves "2", while a bare "1.5" stays
    // whole.
    if (const qsizetype equals = entry.lastIndexOf('='); equals >= 0) entry = entry.mid(equals + 1);
    const std::optional<double> value = factor(entry);
    if (!value) return std::nullopt;
    largest = std::max(largest, *value);
  }
  return largest;
}

}  // namespace

QList<QByteArray> unusable(const std::function<QByteArray(const char*)>& get) {
  QList<QByteArray> names;
  // Qt skips an empty value itself.
  const auto given = [&get](const char* name) {
    const QByteArray value = get(name);
    return value.isEmpty() ? std::nullopt : std::optional<QByteArray>(value);
  };
  double scale = 1;
  if (const auto value = given("QT_SCALE_FACTOR")) {
    const std::optional<double> f = factor(*value);
    if (f)
      scale = *f;
    else
      names.append("QT_SCALE_FACTOR");
  }
  if (const auto value = given("QT_SCREEN_SCALE_FACTORS")) {
    const std::optional<double> f = largestScreenFactor(*value);
    // The two settings multiply: 4 with "1;3" passes each alone but makes 12, above 8, so the
    // screen factors are named and QT_SCALE_FACTOR is not. A rejected QT_SCALE_FACTOR counts as 1
    // here.
    if (!f || scale * *f > largestFactor) names.append("QT_SCREEN_SCALE_FACTORS");
  }
  if (const auto value = given("QT_FONT_DPI")) {
    bool ok = false;
    const int dpi = value->trimmed().toInt(&ok);
    if (!ok || dpi < smallestFontDpi || dpi > largestFontDpi) names.append("QT_FONT_DPI");
  }
  if (const auto value = given("QT_SCALE_FACTOR_ROUNDING_POLICY")) {
    static const QList<QByteArray> policies = {"Round", "Ceil", "Floor", "RoundPreferFloor", "PassThrough"};
    if (!policies.contains(value->trimmed())) names.append("QT_SCALE_FACTOR_ROUNDING_POLICY");
  }
  return names;
}

void dropUnusable() {
  const QList<QByteArray> names = unusable([](const char* name) { return qgetenv(name); });
  if (names.isEmpty()) return;
  for (const QByteArray& name : names) qunsetenv(name.constData());
  // The names only: a value may hold anything.
  std::fprintf(
      stderr,
      "zelvar: ignoring %s: outside what a window can be drawn at (scale %g to %g, font DPI %d to %d)\n",
      names.join(", ").constData(), smallestFactor, largestFactor, smallestFontDpi, largestFontDpi);
}

}  // namespace zelvar::host::scale_settings
