/*
 * Holds one finished set of scheme colours as plain values, together with a compile-time table for
 * walking them by name. A seed colour goes into tonalSpotLightScheme and a complete ColorScheme
 * comes out, which widgets then read field by field. schemeRoles pairs every field with its name
 * in declaration order, so a loop can reach each colour of any scheme without naming the fields
 * itself. A new role therefore needs both a field and a table entry, and the table's size has to
 * grow with them.
 */
#pragma once

#include <array>

#include "material/color/argb.h"

namespace material::color {

// The colours of a Material 3 colour scheme, one per role, in the system's order.
struct ColorScheme {
  // An "on" role colours the text and icons drawn over the role it names: onPrimary over primary,
  // onPrimaryContainer over primaryContainer. Contrast depends on both halves of such a pair, so
  // change them together.
  Argb primary = 0;
  Argb onPrimary = 0;
  Argb primaryContainer = 0;
  Argb onPrimaryContainer = 0;
  // The primary accent for use over inverseSurface, where primary itself would have too little
  // contrast.
  Argb inversePrimary = 0;
  Argb secondary = 0;
  Argb onSecondary = 0;
  Argb secondaryContainer = 0;
  Argb onSecondaryContainer = 0;
  Argb tertiary = 0;
  Argb onTertiary = 0;
  Argb tertiaryContainer = 0;
  Argb onTertiaryContainer = 0;
  Argb error = 0;
  Argb onError = 0;
  Argb errorContainer = 0;
  Argb onErrorContainer = 0;
  Argb background = 0;
  Argb onBackground = 0;
  Argb surface = 0;
  // Dim is the darker and bright the lighter of the two in light and dark schemes alike, unlike
  // the container steps below.
  Argb surfaceDim = 0;
  Argb surfaceBright = 0;
  // The five container steps rank emphasis, not lightness: from lowest to highest they get darker
  // in a light scheme and lighter in a dark one.
  Argb surfaceContainerLowest = 0;
  Argb surfaceContainerLow = 0;
  Argb surfaceContainer = 0;
  Argb surfaceContainerHigh = 0;
  Argb surfaceContainerHighest = 0;
  Argb onSurface = 0;
  Argb surfaceVariant = 0;
  Argb onSurfaceVariant = 0;
  Argb inverseSurface = 0;
  Argb inverseOnSurface = 0;
  // outline marks boundaries that must be noticed, such as a text field's border; outlineVariant
  // is the fainter one for dividers.
  Argb outline = 0;
  Argb outlineVariant = 0;
  Argb shadow = 0;
  Argb scrim = 0;
  Argb surfaceTint = 0;
  // Fixed roles keep the same tone in light and dark schemes, where the container roles change
  // theirs. Text on them uses the matching onFixed role, or its variant for less emphasis.
  Argb primaryFixed = 0;
  Argb primaryFixedDim = 0;
  Argb onPrimaryFixed = 0;
  Argb onPrimaryFixedVariant = 0;
  Argb secondaryFixed = 0;
  Argb secondaryFixedDim = 0;
  Argb onSecondaryFixed = 0;
  Argb onSecondaryFixedVariant = 0;
  Argb tertiaryFixed = 0;
  Argb tertiaryFixedDim = 0;
  Argb onTertiaryFixed = 0;
  Argb onTertiaryFixedVariant = 0;

  // Compares all the fields, so two schemes are equal only if every role matches exactly.
  bool operator==(const ColorScheme&) const = default;
};

// The light tonal-spot scheme at standard contrast for a seed colour. Only the seed's hue
// counts; its alpha, chroma and tone do not.
ColorScheme tonalSpotLightScheme(Argb seed);

// A role's name with its member, for tools and tests.
struct SchemeRole {
  // Points to a string literal spelled like the field, so it stays valid for the whole run. The
  // colour itself is read with scheme.*role.member.
  const char* name;
  Argb ColorScheme::*member;
};

// The size is written out by hand. An entry beyond 49 fails to compile, but a missing one leaves a
// last element with a null name and a null member pointer, which a loop would then dereference.
inline constexpr std::array<SchemeRole, 49> schemeRoles{{
    SchemeRole{"primary", &ColorScheme::primary},
    SchemeRole{"onPrimary", &ColorScheme::onPrimary},
    SchemeRole{"primaryContainer", &ColorScheme::primaryContainer},
    SchemeRole{"onPrimaryContainer", &ColorScheme::onPrimaryContainer},
    SchemeRole{"inversePrimary", &ColorScheme::inversePrimary},
    SchemeRole{"secondary", &ColorScheme::secondary},
    SchemeRole{"onSecondary", &ColorScheme::onSecondary},
    SchemeRole{"secondaryContainer", &ColorScheme::secondaryContainer},
    SchemeRole{"onSecondaryContainer", &ColorScheme::onSecondaryContainer},
    SchemeRole{"tertiary", &ColorScheme::tertiary},
    SchemeRole{"onTertiary", &ColorScheme::onTertiary},
    SchemeRole{"tertiaryContainer", &ColorScheme::tertiaryContainer},
    SchemeRole{"onTertiaryContainer", &ColorScheme::onTertiaryContainer},
    SchemeRole{"error", &ColorScheme::error},
    SchemeRole{"onError", &ColorScheme::onError},
    SchemeRole{"errorContainer", &ColorScheme::errorContainer},
    SchemeRole{"onErrorContainer", &ColorScheme::onErrorContainer},
    SchemeRole{"background", &ColorScheme::background},
    SchemeRole{"onBackground", &ColorScheme::onBackground},
    SchemeRole{"surface", &ColorScheme::surface},
    SchemeRole{"surfaceDim", &ColorScheme::surfaceDim},
    SchemeRole{"surfaceBright", &ColorScheme::surfaceBright},
    SchemeRole{"surfaceContainerLowest", &ColorScheme::surfaceContainerLowest},
    SchemeRole{"surfaceContainerLow", &ColorScheme::surfaceContainerLow},
    SchemeRole{"surfaceContainer", &ColorScheme::surfaceContainer},
    SchemeRole{"surfaceContainerHigh", &ColorScheme::surfaceContainerHigh},
    SchemeRole{"surfaceContainerHighest", &ColorScheme::surfaceContainerHighest},
    SchemeRole{"onSurface", &ColorScheme::onSurface},
    SchemeRole{"surfaceVariant", &ColorScheme::surfaceVariant},
    SchemeRole{"onSurfaceVariant", &ColorScheme::onSurfaceVariant},
    SchemeRole{"inverseSurface", &ColorScheme::inverseSurface},
    SchemeRole{"inverseOnSurface", &ColorScheme::inverseOnSurface},
    SchemeRole{"outline", &ColorScheme::outline},
    SchemeRole{"outlineVariant", &ColorScheme::outlineVariant},
    SchemeRole{"shadow", &ColorScheme::shadow},
    SchemeRole{"scrim", &ColorScheme::scrim},
    SchemeRole{"surfaceTint", &ColorScheme::surfaceTint},
    SchemeRole{"primaryFixed", &ColorScheme::primaryFixed},
    SchemeRole{"primaryFixedDim", &ColorScheme::primaryFixedDim},
    SchemeRole{"onPrimaryFixed", &ColorScheme::onPrimaryFixed},
    SchemeRole{"onPrimaryFixedVariant", &ColorScheme::onPrimaryFixedVariant},
    SchemeRole{"secondaryFixed", &ColorScheme::secondaryFixed},
    SchemeRole{"secondaryFixedDim", &ColorScheme::secondaryFixedDim},
    SchemeRole{"onSecondaryFixed", &ColorScheme::onSecondaryFixed},
    SchemeRole{"onSecondaryFixedVariant", &ColorScheme::onSecondaryFixedVariant},
    SchemeRole{"tertiaryFixed", &ColorScheme::tertiaryFixed},
    SchemeRole{"tertiaryFixedDim", &ColorScheme::tertiaryFixedDim},
    SchemeRole{"onTertiaryFixed", &ColorScheme::onTertiaryFixed},
    SchemeRole{"onTertiaryFixedVariant", &ColorScheme::onTertiaryFixedVariant},
}};

}  // namespace material::color
