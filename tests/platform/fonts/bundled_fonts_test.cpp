#include <gtest/gtest.h>

#include <utility>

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
// a damaged file is left out with the others still registered, and other files are passed over.
TEST(BundledFontsTest, GiveEveryWeightItsFaceAndSkipWhatCannotBeRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fonts = QCoreApplication::applicationDirPath() + "/fonts/";
  // A suffix counts in any case, and only at the end of the name.
  for (const auto& [face, copy] : {std::pair{"Sora-Regular.otf", "Sora-Regular.otf"},
                                   std::pair{"Sora-ExtraBold.otf", "SORA-EXTRABOLD.OTF"},
                                   std::pair{"Sora-Regular.otf", "Sora-Regular.otf.bak"}})
    ASSERT_TRUE(QFile::copy(fonts + face, dir.filePath(copy))) << copy;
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
