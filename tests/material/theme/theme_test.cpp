/*
 * Checks that a theme is fixed by two inputs: the seed colour decides the colour scheme, the
 * family name reaches the text styles, and equality notices a change in either. A second test
 * follows single text styles into the QFont they produce.
 */
#include <gtest/gtest.h>

#include "material/theme/theme.h"

namespace {

TEST(ThemeTest, FromSeedTakesTheSeedsSchemeAndPutsTheFamilyOnEveryStyleAlone) {
  const material::Theme theme = material::Theme::fromSeed(0xFF0B63F6, "Sora");
  EXPECT_EQ(theme.colors, material::color::tonalSpotLightScheme(0xFF0B63F6));
  using material::TypeScale;
  // Pointers to members let one loop read the same field of every style listed; a style left off
  // this list goes unchecked.
  for (const auto style : {&TypeScale::displayLarge, &TypeScale::displayMedium, &TypeScale::displaySmall,
                           &TypeScale::headlineLarge, &TypeScale::headlineMedium, &TypeScale::headlineSmall,
                           &TypeScale::titleLarge, &TypeScale::titleMedium, &TypeScale::titleSmall,
                           &TypeScale::bodyLarge, &TypeScale::bodyMedium, &TypeScale::bodySmall,
                           &TypeScale::labelLarge, &TypeScale::labelMedium, &TypeScale::labelSmall})
    EXPECT_EQ((theme.text.*style).family, "Sora");
  // Nothing but the family changes.
  EXPECT_EQ(theme.text.withFamily(QString()), TypeScale{});
  EXPECT_EQ(theme, material::Theme::fromSeed(0xFF0B63F6, "Sora"));
  EXPECT_NE(theme, material::Theme::fromSeed(0xFF0B63F6, "Other"));
  EXPECT_NE(theme, material::Theme::fromSeed(0xFF006E1C, "Sora"));
}

TEST(ThemeTest, TextStyleFontCarriesSizeWeightAndSpacing) {
  // 800 is the numeric value of QFont::ExtraBold. The third value, 36, has no counterpart among
  // the font properties checked here.
  const QFont font = material::TextStyle{28, 800, 36, 0.5, "Sora"}.font();
  EXPECT_EQ(font.pixelSize(), 28);
  EXPECT_EQ(font.weight(), QFont::ExtraBold);
  EXPECT_DOUBLE_EQ(font.letterSpacing(), 0.5);
  EXPECT_EQ(font.families(), QStringList{"Sora"});
  // A style without a family names none, so the widget inherits the theme's.
  const QFont unset = material::TextStyle{}.font();
  // QFont records explicitly set attributes in its resolve mask, and either family bit would block
  // inheritance.
  EXPECT_FALSE(unset.resolveMask() & (QFont::FamilyResolved | QFont::FamiliesResolved));
}

}  // namespace
