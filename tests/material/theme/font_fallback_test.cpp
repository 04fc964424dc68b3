#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

#include "material/theme/theme.h"

namespace {

// Run with a font configuration that lacks Sora (no_sora_fonts.conf.in): every style of the
// type scale then falls back to the desktop's sans-serif face, not to whatever face
// fontconfig ranks first for a family it does not know (here a serif maths face).
TEST(FontFallbackTest, WithoutSoraEveryStyleFallsBackToTheSansSerifFace) {
  const QStringList families = QFontDatabase::families();
  ASSERT_FALSE(families.contains("Sora")) << "the test needs a font configuration without Sora";
  ASSERT_TRUE(families.contains("DejaVu Math TeX Gyre"))
      << "the test needs a face that outranks the sans face";
  const material::TypeScale scale = material::TypeScale{}.withFamily("Sora");
  for (const material::TextStyle* style : {&scale.displayLarge, &scale.headlineSmall, &scale.titleLarge,
                                           &scale.titleMedium, &scale.bodyMedium, &scale.labelLarge})
    EXPECT_EQ(QFontInfo(style->font()).family().toStdString(), "DejaVu Sans")
        << style->size << "/" << style->weight;
}

}  // namespace
