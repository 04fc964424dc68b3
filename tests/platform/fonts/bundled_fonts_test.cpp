#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTemporaryDir>

#include "platform/fonts/bundled_fonts.h"

namespace {

#ifdef _WIN32
// Windows maps weights by the faces' weight classes, which Debian's Sora files declare far too
// low: the mended copies beside the executable must give each weight the face Linux gives it,
// and a damaged file is left out with the others still registered.
TEST(BundledFontsTest, GiveEveryWeightItsFaceAndSkipWhatCannotBeRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fonts = QCoreApplication::applicationDirPath() + "/fonts/";
  for (const char* face : {"Sora-Regular.otf", "Sora-ExtraBold.otf"})
    ASSERT_TRUE(QFile::copy(fonts + face, dir.filePath(face))) << face;
  QFile broken(dir.filePath("Broken.otf"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a font");
  broken.close();

  EXPECT_EQ(zelvar::host::registerBundledFonts(dir.path()), 2);
  // Qt's Windows font engines report no style name: each weight is compared with the face
  // chosen by its style name, through the width of a line drawn in it.
  const QString line = QStringLiteral("Malaka oshirish va ta'lim monitoring platformasi");
  const auto width = [&line](int weight, const char* style) {
    QFont font(QStringLiteral("Sora"), 14);
    if (style)
      font.setStyleName(QString::fromLatin1(style));
    else
      font.setWeight(static_cast<QFont::Weight>(weight));
    EXPECT_EQ(QFontInfo(font).family(), "Sora");
    return QFontMetrics(font).horizontalAdvance(line);
  };
  ASSERT_NE(width(0, "Regular"), width(0, "ExtraBold"));
  struct Expected {
    int weight;
    const char* style;
  };
  for (const Expected& e : {Expected{400, "Regular"}, Expected{500, "Regular"}, Expected{800, "ExtraBold"}})
    EXPECT_EQ(width(e.weight, nullptr), width(0, e.style)) << e.weight;
  EXPECT_EQ(zelvar::host::registerBundledFonts(dir.filePath("missing")), 0);
}
#endif

}  // namespace
