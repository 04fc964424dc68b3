/*
 * Checks which Qt scaling variables are reported as unusable, feeding them in through a lookup
 * function so that the process's real environment plays no part.
 */
#include "host/scale_settings.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace zelvar::host {
namespace {

// Limits apply to the product as well as to each value: 4 and 4 pass alone but make 16, and then
// only the per-screen factors are dropped. One bad entry in a per-screen list, as in "1;1000",
// drops the whole variable.
TEST(ScaleSettingsTest, OnlyWhatAWindowCanBeDrawnAtGoesThrough) {
  using Settings = std::map<std::string, QByteArray>;
  // settings | the ones dropped
  const std::pair<Settings, QList<QByteArray>> cases[] = {
      {{}, {}},
      {{{"QT_SCALE_FACTOR", "1.5"},
        {"QT_SCREEN_SCALE_FACTORS", "DP-1=2;HDMI-1=1"},
        {"QT_FONT_DPI", "120"},
        {"QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough"}},
       {}},
      {{{"QT_SCREEN_SCALE_FACTORS", "2,1.25"}}, {}},
      {{{"QT_SCALE_FACTOR", "0.25"}, {"QT_FONT_DPI", "768"}}, {}},
      {{{"QT_SCALE_FACTOR", "1000"}}, {"QT_SCALE_FACTOR"}},
      {{{"QT_SCALE_FACTOR", "0"}}, {"QT_SCALE_FACTOR"}},
      {{{"QT_SCALE_FACTOR", "-1"}}, {"QT_SCALE_FACTOR"}},
      {{{"QT_SCALE_FACTOR", "nan"}}, {"QT_SCALE_FACTOR"}},
      {{{"QT_SCALE_FACTOR", "inf"}}, {"QT_SCALE_FACTOR"}},
      {{{"QT_SCALE_FACTOR", "two"}}, {"QT_SCALE_FACTOR"}},
      {{{"QT_SCREEN_SCALE_FACTORS", "1;1000"}}, {"QT_SCREEN_SCALE_FACTORS"}},
      {{{"QT_SCREEN_SCALE_FACTORS", "DP-1=abc"}}, {"QT_SCREEN_SCALE_FACTORS"}},
      // Each within range, together 16 times.
      {{{"QT_SCALE_FACTOR", "4"}, {"QT_SCREEN_SCALE_FACTORS", "4"}}, {"QT_SCREEN_SCALE_FACTORS"}},
      {{{"QT_FONT_DPI", "100000"}}, {"QT_FONT_DPI"}},
      {{{"QT_FONT_DPI", "0"}}, {"QT_FONT_DPI"}},
      {{{"QT_SCALE_FACTOR_ROUNDING_POLICY", "Sideways"}}, {"QT_SCALE_FACTOR_ROUNDING_POLICY"}},
      {{{"QT_SCALE_FACTOR", "1000"}, {"QT_FONT_DPI", "1"}}, {"QT_SCALE_FACTOR", "QT_FONT_DPI"}},
  };
  for (const auto& c : cases) {
    const Settings& settings = c.first;
    // A name missing from the map yields a null QByteArray, just as qgetenv does for an unset
    // variable.
    const auto get = [&settings](const char* name) {
      const auto found = settings.find(name);
      return found == settings.end() ? QByteArray() : found->second;
    };
    // Lists compare in order, so with both bad, QT_SCALE_FACTOR must come before QT_FONT_DPI. The
    // message checks for an empty list first because front() needs an element.
    EXPECT_EQ(scale_settings::unusable(get), c.second)
        << (c.second.isEmpty() ? "" : c.second.front().constData());
  }
}

}  // namespace
}  // namespace zelvar::host
