/*
 * Composes emblems from small SVG icons, rasterises them and samples single pixels to see where
 * the glyph lands and in which colour. The layout cases are plain data, an icon with the pixels to
 * probe, run through one parameterised test. A separate test feeds in unusable icons and expects
 * an empty drawing together with a reason.
 */
#include "emblem_svg.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "svg_raster.h"

namespace icon_render {
namespace {

// Expected colours as 0xAARRGGBB. The icons in the cases set no fill, which SVG would paint black,
// so a pixel in the glyph colour shows that the composer applied it.
constexpr QRgb tile = 0xFFF2F6FE;
constexpr QRgb outline = 0xFFD6E2F0;
constexpr QRgb glyph = 0xFF0B63F6;

struct Probe {
  int x;
  int y;
  QRgb colour;
};

struct LayoutCase {
  const char* name;
  const char* icon;
  std::vector<Probe> probes;  // on the emblem drawn at its own size, 90 px
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class EmblemLayout : public ::testing::TestWithParam<LayoutCase> {};

// A glyph that fills its box shows where the box lands: 50 px, centred on the 90 px tile.
TEST_P(EmblemLayout, PlacesTheGlyphBoxCentredOnTheTile) {
  const EmblemSvg emblem = composeEmblemSvg(GetParam().icon);
  ASSERT_TRUE(emblem.error.isEmpty()) << emblem.error.toStdString();
  const QImage image = rasterizeSvg(emblem.svg, 90).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(image.isNull());
  for (const Probe& p : GetParam().probes)
    EXPECT_EQ(QColor::fromRgba(image.pixel(p.x, p.y)).name(QColor::HexArgb),
              QColor::fromRgba(p.colour).name(QColor::HexArgb))
        << "at (" << p.x << ", " << p.y << ")";
}

// The box starts at (90 - 50) / 2 = 20 and covers pixels 20 to 69, so 19 and 70 still show the
// tile. The wide icon is 25 px high and spans y from 32.5 to 57.5; rows 32 and 57 are only half
// covered, so the probes use 31, 33, 56 and 58.
INSTANTIATE_TEST_SUITE_P(
    Icons, EmblemLayout,
    ::testing::Values(
        LayoutCase{
            "square_viewbox",
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M0 0h24v24H0z"/></svg>)",
            {{0, 0, 0x00000000},
             {89, 89, 0x00000000},
             {0, 45, outline},
             {45, 89, outline},
             {10, 45, tile},
             {19, 45, tile},
             {20, 45, glyph},
             {45, 45, glyph},
             {69, 69, glyph},
             {70, 45, tile}}},
        // A wide box off the origin, inside groups: 50 × 25 from (20, 32.5).
        LayoutCase{"wide_offset_viewbox",
                   R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="100 50 48 24"><g><g opacity="1">)"
                   R"(<rect x="100" y="50" width="48" height="24"/></g></g></svg>)",
                   {{45, 31, tile},
                    {45, 33, glyph},
                    {45, 56, glyph},
                    {45, 58, tile},
                    {20, 45, glyph},
                    {69, 45, glyph},
                    {19, 45, tile},
                    {70, 45, tile}}},
        LayoutCase{
            "size_without_viewbox",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="12"><path d="M0 0h12v12H0z"/></svg>)",
            {{19, 45, tile}, {20, 45, glyph}, {69, 45, glyph}, {70, 45, tile}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(EmblemSvg, RejectsIconsItCannotPlace) {
  const struct {
    const char* icon;
    const char* why;
  } cases[] = {
      {"", "not an XML document"},
      {"<svg viewBox='0 0 24 24'><path d='M0 0h1v1z'/>", "not well-formed"},
      {"<html><body/></html>", "not <svg>"},
      {"<svg xmlns='http://www.w3.org/2000/svg'><path d='M0 0h1v1z'/></svg>", "no usable viewBox"},
      {"<svg viewBox='0 0 0 24'><path d='M0 0h1v1z'/></svg>", "no usable viewBox"},
      {"<svg viewBox='0 0 24 24'> </svg>", "draws nothing"},
  };
  for (const auto& c : cases) {
    const EmblemSvg emblem = composeEmblemSvg(c.icon);
    EXPECT_TRUE(emblem.svg.isEmpty()) << c.icon;
    // Only a fragment of the message is compared, so the wording around it may change.
    EXPECT_TRUE(emblem.error.contains(QLatin1String(c.why)))
        << c.icon << " -> " << emblem.error.toStdString();
  }
}

}  // namespace
}  // namespace icon_render
