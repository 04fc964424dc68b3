#include <gtest/gtest.h>

#include "material/theme/theme.h"

namespace {

TEST(ThemeTest, FromSeedAppliesTheFamilyToEveryStyleAndKeepsMaterialDefaults) {
  const material::Theme theme = material::Theme::fromSeed(0xFF0B63F6, "Sora");
  for (const auto* style : {&theme.text.displayLarge, &theme.text.headlineSmall, &theme.text.titleLarge,
                            &theme.text.bodyMedium, &theme.text.labelLarge, &theme.text.labelSmall})
    EXPECT_EQ(style->family, "Sora");
  EXPECT_EQ(theme.text.labelLarge, (material::TextStyle{14, 500, 20, 0.1, "Sora"}));
  EXPECT_EQ(theme.text.bodyMedium, (material::TextStyle{14, 400, 20, 0.25, "Sora"}));
  EXPECT_DOUBLE_EQ(theme.states.hover, 0.08);
  EXPECT_DOUBLE_EQ(theme.states.focus, 0.10);
  EXPECT_DOUBLE_EQ(theme.states.pressed, 0.10);
  EXPECT_EQ(theme.buttons.height, 40);
  EXPECT_EQ(theme.buttons.iconSize, 18);
  EXPECT_EQ(theme.buttons.iconGap, 8);
  EXPECT_EQ(theme.colors.primary, 0xFF4A5C92u);
  EXPECT_EQ(theme.colors.surface, 0xFFFAF8FFu);
  EXPECT_EQ(theme, material::Theme::fromSeed(0xFF0B63F6, "Sora"));
  EXPECT_NE(theme, material::Theme::fromSeed(0xFF0B63F6, "Other"));
}

TEST(ThemeTest, TextStyleFontCarriesSizeWeightAndSpacing) {
  const QFont font = material::TextStyle{28, 800, 36, 0.5, "Sora"}.font();
  EXPECT_EQ(font.pixelSize(), 28);
  EXPECT_EQ(font.weight(), QFont::ExtraBold);
  EXPECT_DOUBLE_EQ(font.letterSpacing(), 0.5);
  EXPECT_EQ(font.families(), QStringList{"Sora"});
  // A style without a family names none, so the widget inherits the theme's.
  const QFont unset = material::TextStyle{}.font();
  EXPECT_FALSE(unset.resolveMask() & (QFont::FamilyResolved | QFont::FamiliesResolved));
}

}  // namespace
