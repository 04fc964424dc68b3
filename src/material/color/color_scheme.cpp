/*
 * Derives a full light colour scheme from one seed colour. Only the seed's hue counts: five
 * palettes are built on it with fixed chromas, and each role is one tone of a palette. The error
 * roles come from a palette of their own that is the same for every seed. Seeds of equal hue
 * therefore give equal schemes, however vivid or dark they are.
 */
#include "material/color/color_scheme.h"

#include <cmath>

#include "material/color/hct.h"
#include "material/color/tonal_palette.h"

namespace material::color {
namespace {

// The error roles do not depend on the seed.
struct ErrorTones {
  // The order is 40, 90, 30, and errorTones() fills the struct by position; reordering one without
  // the other would swap the error roles' colours.
  Argb tone40, tone90, tone30;
};

const ErrorTones& errorTones() {
  // Worked out on the first call and kept for the life of the program, so the returned reference
  // stays valid. Initialisation of a local static is thread-safe.
  static const ErrorTones tones = [] {
    const TonalPalette error(25.0, 84.0);
    return ErrorTones{error.tone(40.0), error.tone(90.0), error.tone(30.0)};
  }();
  return tones;
}

}  // namespace

ColorScheme tonalSpotLightScheme(Argb seed) {
  // The seed's own chroma and tone are dropped here, so even a greyish seed gets a primary palette
  // of chroma 36.
  const double hue = Hct::fromArgb(seed).hue();
  const TonalPalette primary(hue, 36.0);
  const TonalPalette secondary(hue, 16.0);
  // Turned 60 degrees from the seed and wrapped into one circle: hue 330 gives 390, then 30.
  const TonalPalette tertiary(std::fmod(hue + 60.0, 360.0), 24.0);
  // Low chromas leave the surfaces and outlines a faint tint of the seed's hue.
  const TonalPalette neutral(hue, 6.0);
  const TonalPalette neutralVariant(hue, 8.0);
  const ErrorTones& error = errorTones();

  const Argb black = neutral.tone(0.0);
  const Argb white = neutral.tone(100.0);
  // A tone that fills several roles is computed once and shared: primary40 serves both primary and
  // surfaceTint.
  const Argb primary40 = primary.tone(40.0);
  const Argb primary80 = primary.tone(80.0);
  const Argb primary90 = primary.tone(90.0);
  const Argb primary30 = primary.tone(30.0);
  const Argb secondary90 = secondary.tone(90.0);
  const Argb secondary30 = secondary.tone(30.0);
  const Argb tertiary90 = tertiary.tone(90.0);
  const Argb tertiary30 = tertiary.tone(30.0);
  const Argb neutral98 = neutral.tone(98.0);
  const Argb neutral90 = neutral.tone(90.0);
  const Argb neutral10 = neutral.tone(10.0);
  const Argb neutralVariant90 = neutralVariant.tone(90.0);

  // Designated initialisers must follow the order of ColorScheme's members, and a role left out
  // would silently take its default. Colours meant to be read on each other lie far apart in tone:
  // primary 40 under 100, its container 90 under 30, surface 98 under 10. The surface containers
  // darken step by step from lowest to highest, through tones 100, 96, 94, 92 and 90.
  return {
      .primary = primary40,
      .onPrimary = white,
      .primaryContainer = primary90,
      .onPrimaryContainer = primary30,
      .inversePrimary = primary80,
      .secondary = secondary.tone(40.0),
      .onSecondary = white,
      .secondaryContainer = secondary90,
      .onSecondaryContainer = secondary30,
      .tertiary = tertiary.tone(40.0),
      .onTertiary = white,
      .tertiaryContainer = tertiary90,
      .onTertiaryContainer = tertiary30,
      .error = error.tone40,
      .onError = white,
      .errorContainer = error.tone90,
      .onErrorContainer = error.tone30,
      .background = neutral98,
      .onBackground = neutral10,
      .surface = neutral98,
      .surfaceDim = neutral.tone(87.0),
      .surfaceBright = neutral98,
      .surfaceContainerLowest = white,
      .surfaceContainerLow = neutral.tone(96.0),
      .surfaceContainer = neutral.tone(94.0),
      .surfaceContainerHigh = neutral.tone(92.0),
      .surfaceContainerHighest = neutral90,
      .onSurface = neutral10,
      .surfaceVariant = neutralVariant90,
      .onSurfaceVariant = neutralVariant.tone(30.0),
      .inverseSurface = neutral.tone(20.0),
      .inverseOnSurface = neutral.tone(95.0),
      .outline = neutralVariant.tone(50.0),
      .outlineVariant = neutralVariant.tone(80.0),
      .shadow = black,
      .scrim = black,
      .surfaceTint = primary40,
      .primaryFixed = primary90,
      .primaryFixedDim = primary80,
      .onPrimaryFixed = primary.tone(10.0),
      .onPrimaryFixedVariant = primary30,
      .secondaryFixed = secondary90,
      .secondaryFixedDim = secondary.tone(80.0),
      .onSecondaryFixed = secondary.tone(10.0),
      .onSecondaryFixedVariant = secondary30,
      .tertiaryFixed = tertiary90,
      .tertiaryFixedDim = tertiary.tone(80.0),
      .onTertiaryFixed = tertiary.tone(10.0),
      .onTertiaryFixedVariant = tertiary30,
  };
}

}  // namespace material::color
