#pragma once

#include <functional>

#include <QByteArray>
#include <QList>

namespace zelvar::host {

// Qt's scale settings in the environment (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS,
// QT_FONT_DPI, QT_SCALE_FACTOR_ROUNDING_POLICY) kept within what a window can be drawn at. The
// program reads no setting of its own; these are read by Qt, and a value like 1000, 0 or nan
// leaves a blank window of gigabytes or none at all. The host's protection, not a feature.
namespace scale_settings {

// Scale factors from 1/4 to 8, alone and multiplied together; font DPI from 24 to 768.
inline constexpr double smallestFactor = 0.25;
inline constexpr double largestFactor = 8;
inline constexpr int smallestFontDpi = 24;
inline constexpr int largestFontDpi = 768;

// The names of the settings whose values `get` gives (null for an unset one) that are out of
// range or malformed. A plain function.
QList<QByteArray> unusable(const std::function<QByteArray(const char*)>& get);

// Takes the unusable ones out of the process environment, with one line on stderr naming them.
// Call on the main thread before the application object is made and before other threads start.
void dropUnusable();

}  // namespace scale_settings

}  // namespace zelvar::host
