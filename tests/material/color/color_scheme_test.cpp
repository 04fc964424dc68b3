/*
 * Checks the light scheme derived from a seed colour, role by role, against a table of expected
 * colours. The role table schemeRoles drives that comparison through member pointers, so a
 * separate test checks the table itself for repeated members and names.
 */
#include "material/color/color_scheme.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "material/color/oracle_expected.h"

namespace material::color {
namespace {

// Makes a failed comparison print colours as hex instead of decimal.
std::string hex(Argb argb) {
  // Two characters for "0x", eight digits and the terminating null make 11.
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", argb);
  return text;
}

TEST(ColorScheme, EveryRoleOfEverySeedMatchesTheReference) {
  // A loop over an empty or cut-down table would pass without checking much.
  ASSERT_GE(std::size(oracle::schemes), 20u);
  for (const oracle::Scheme& expected : oracle::schemes) {
    const ColorScheme scheme = tonalSpotLightScheme(expected.seed);
    for (std::size_t i = 0; i < schemeRoles.size(); ++i) {
      // Both sides use the same index, so expected.roles must keep the order of schemeRoles.
      EXPECT_EQ(hex(scheme.*schemeRoles[i].member), hex(expected.roles[i]))
          << expected.label << " " << hex(expected.seed) << ": " << schemeRoles[i].name;
    }
  }
}

TEST(ColorScheme, BrandColorGivesItsKnownPrimaryAndSurface) {
  const ColorScheme scheme = tonalSpotLightScheme(0xFF0B63F6);
  EXPECT_EQ(hex(scheme.primary), "0xFF4A5C92");
  EXPECT_EQ(hex(scheme.surface), "0xFFFAF8FF");
}

TEST(ColorScheme, SeedAlphaIsIgnored) {
  EXPECT_EQ(tonalSpotLightScheme(0x000B63F6), tonalSpotLightScheme(0xFF0B63F6));
}

// Roles sharing a tone (surface, background, surfaceBright...) would hide a slip in the
// table from the value comparison above.
TEST(ColorScheme, RoleTableNamesEachMemberOnce) {
  std::set<std::string> names;
  for (std::size_t i = 0; i < schemeRoles.size(); ++i) {
    names.insert(schemeRoles[i].name);
    // Member pointers have no ordering, so they cannot go into a std::set as the names do; each
    // pair is compared instead.
    for (std::size_t j = i + 1; j < schemeRoles.size(); ++j) {
      EXPECT_NE(schemeRoles[i].member, schemeRoles[j].member)
          << schemeRoles[i].name << " " << schemeRoles[j].name;
    }
  }
  EXPECT_EQ(names.size(), schemeRoles.size());
  EXPECT_STREQ(schemeRoles.front().name, "primary");
  EXPECT_STREQ(schemeRoles.back().name, "onTertiaryFixedVariant");
}

}  // namespace
}  // namespace material::color
