#include "material/theme/theme.h"

namespace material {

QFont TextStyle::font() const {
  QFont f;
  if (!family.isEmpty()) f.setFamilies({family});
  // Where the family is missing, the desktop's sans-serif face stands in for it: without a
  // hint fontconfig offers whatever face it ranks first, a serif maths face on some systems.
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(size);
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  f.setKerning(true);
  return f;
}

TypeScale TypeScale::withFamily(const QString& family) const {
  TypeScale scale = *this;
  for (TextStyle* style :
       {&scale.displayLarge, &scale.displayMedium, &scale.displaySmall, &scale.headlineLarge,
        &scale.headlineMedium, &scale.headlineSmall, &scale.titleLarge, &scale.titleMedium, &scale.titleSmall,
        &scale.bodyLarge, &scale.bodyMedium, &scale.bodySmall, &scale.labelLarge, &scale.labelMedium,
        &scale.labelSmall}) {
    style->family = family;
  }
  return scale;
}

Theme Theme::fromSeed(color::Argb seed, const QString& fontFamily) {
  Theme theme;
  theme.colors = color::tonalSpotLightScheme(seed);
  theme.text = TypeScale{}.withFamily(fontFamily);
  theme.focus.color = theme.colors.secondary;
  return theme;
}

}  // namespace material
