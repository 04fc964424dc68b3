/*
 * Checks the icon compiler from both ends: what it records must paint as QtSvg paints the source,
 * and what it cannot record must come back with a reason. The comparison records an SVG, sends the
 * result through encode and decode, then paints it and the SVG into equal transparent images and
 * compares them channel by channel. The refusal test feeds in documents written as literals and
 * looks at the icon and the error text.
 */
#include "svg_recorder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdlib>

namespace icon_compile {
namespace {

// A file that cannot be opened and an empty one both give an empty array, which the test's first
// assertion reports as missing.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage blank(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

QImage drawnByQtSvg(const QByteArray& svg, int size) {
  QImage image = blank(size);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QSvgRenderer(svg).render(&painter, QRectF(0, 0, size, size));
  return image;
}

// No render hint is set here, unlike in drawnByQtSvg, so the smoothness of the edges depends on
// what paint() sets up itself.
QImage drawnCompiled(const material::VectorIcon& icon, int size) {
  QImage image = blank(size);
  QPainter painter(&image);
  icon.paint(painter, QRectF(0, 0, size, size));
  return image;
}

struct IconCase {
  const char* name;
  QString path;
  int tolerance = 0;  // the largest difference of a colour channel allowed
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IconCase; a failing case is then shown by its name and not as raw bytes.
void PrintTo(const IconCase& c, std::ostream* os) { *os << c.name; }

class CompiledIcon : public ::testing::TestWithParam<IconCase> {};

// What the program draws from the build's file is what QtSvg draws from the SVG, pixel for
// pixel, at the sizes the window uses and at fractional and high pixel ratios. The emblem's
// rounded tile goes through QPainter's own rounded-rectangle route in QtSvg, which rounds a
// few edge pixels one level apart.
TEST_P(CompiledIcon, DrawsExactlyWhatQtSvgDraws) {
  const QByteArray svg = readFile(GetParam().path);
  ASSERT_FALSE(svg.isEmpty()) << "missing " << GetParam().path.toStdString();
  const Recording recording = recordSvg(svg);
  ASSERT_TRUE(recording.error.isEmpty()) << recording.error.toStdString();
  // Painting the decoded copy makes the test cover the file form as well as the recording.
  // Encoding it again must give the same bytes, so decode() may not drop or alter anything that
  // encode() wrote.
  const std::optional<material::VectorIcon> icon = material::VectorIcon::decode(recording.icon.encode());
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->encode(), recording.icon.encode());
  for (const int size : {16, 18, 24, 30, 32, 50, 75, 100, 128}) {
    const QImage expected = drawnByQtSvg(svg, size);
    const QImage actual = drawnCompiled(*icon, size);
    int worst = 0, differing = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
        // A pixel counts by its worst channel, not by the sum: differences of 1, 0, 1 and 0 give d
        // = 1, which the emblem's tolerance accepts.
        const int d = std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                                std::abs(qBlue(a) - qBlue(e)), std::abs(qAlpha(a) - qAlpha(e))});
        worst = std::max(worst, d);
        // Pixels within the tolerance are counted too, so the number in the message can be larger
        // than the number of pixels that broke the limit.
        differing += d > 0;
      }
    EXPECT_LE(worst, GetParam().tolerance) << differing << " pixels differ at " << size << " px";
  }
}

// The last argument turns the case's name into the test's suffix. GoogleTest allows only letters,
// digits and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(TheProgramsIcons, CompiledIcon,
                         ::testing::Values(IconCase{"school", MATERIAL_ICONS_DIR "/school.svg"},
                                           IconCase{"open_in_new", MATERIAL_ICONS_DIR "/open_in_new.svg"},
                                           IconCase{"info", MATERIAL_ICONS_DIR "/info.svg"},
                                           IconCase{"arrow_back", MATERIAL_ICONS_DIR "/arrow_back.svg"},
                                           IconCase{"emblem", APP_ICON_SVG, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(SvgRecorder, RefusesWhatItCannotCompileAndSaysWhy) {
  struct Case {
    const char* svg;
    // Matched as a part of the error, so the wording around it can change without breaking the
    // test.
    const char* reason;
  };
  const Case cases[] = {
      {"not an svg", "not a valid SVG"},
      {R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"/>)svg", "draws nothing"},
      {R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><text x="2" y="20">A</text></svg>)svg",
       ""},  // however QtSvg hands text over, it is refused
      {R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path opacity="0.5" d="M0 0h9v9z"/></svg>)svg",
       "opacity"},
      {R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><defs><linearGradient id="g">)svg"
       R"svg(<stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient></defs>)svg"
       R"svg(<path fill="url(#g)" d="M0 0h9v9z"/></svg>)svg",
       "solid colours"},
  };
  for (const Case& c : cases) {
    const Recording recording = recordSvg(c.svg);
    EXPECT_TRUE(recording.icon.isEmpty()) << c.svg;
    EXPECT_TRUE(recording.error.contains(QLatin1String(c.reason)))
        << c.svg << ": " << recording.error.toStdString();
  }
}

}  // namespace
}  // namespace icon_compile
