/*
 * Pins down which seed texts parseSeed accepts, with the colour each one gives, and the single
 * form that formatArgb writes.
 */
#include "tools/zelvar_scheme/seed_parser.h"

#include <gtest/gtest.h>

namespace zelvar::scheme_tool {
namespace {

struct Case {
  const char* text;
  std::optional<material::color::Argb> seed;
};

// Six digits after '#' get alpha FF, so "#0B63F6" gives 0xFF0B63F6, while eight digits keep their
// own alpha, so "#000B63F6" stays 0x000B63F6.
TEST(SeedParser, AcceptsTheFourSpellingsAndNothingElse) {
  const Case cases[] = {
      {"0xFF0B63F6", 0xFF0B63F6},    {"0X800b63f6", 0x800B63F6},
      {"FF0B63F6", 0xFF0B63F6},      {"ff0b63f6", 0xFF0B63F6},
      {"#0B63F6", 0xFF0B63F6},       {"#0b63F6", 0xFF0B63F6},
      {"#000B63F6", 0x000B63F6},     {"00000000", 0x00000000},
      {"0xFFFFFFFF", 0xFFFFFFFF},    {"", std::nullopt},
      {"0x", std::nullopt},          {"0B63F6", std::nullopt},  // six digits need the '#'
      {"0x0B63F6", std::nullopt},                               // 0x takes all eight
      {"#0B63F", std::nullopt},      {"#0B63F6F", std::nullopt},
      {"0xFF0B63F6A", std::nullopt}, {"FF0B63G6", std::nullopt},
      {" FF0B63F6", std::nullopt},   {"FF0B63F6 ", std::nullopt},
      {"+F0B63F6", std::nullopt},    {"#-B63F6", std::nullopt},
      {"0xFF0B63F", std::nullopt},   {"##0B63F6", std::nullopt},
      {"1x0B63F6FF", std::nullopt},
  };
  // An empty optional equals only another empty one, so this one check covers accepted and refused
  // texts alike, and "00000000" must give a seed of value 0 and not a refusal.
  for (const Case& c : cases) EXPECT_EQ(parseSeed(c.text), c.seed) << '"' << c.text << '"';
}

TEST(SeedParser, FormatsEightUpperCaseDigits) {
  EXPECT_EQ(formatArgb(0xFF0B63F6), "0xFF0B63F6");
  EXPECT_EQ(formatArgb(0x0000000A), "0x0000000A");
}

}  // namespace
}  // namespace zelvar::scheme_tool
