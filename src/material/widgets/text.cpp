#include "material/widgets/text.h"

namespace material {

Text::Text(const BuildContext& context, const Options& options, QWidget* parent) : QLabel(parent) {
  const Theme& theme = context.theme();
  TextStyle style = options.style.value_or(theme.text.bodyMedium);
  if (options.size) style.size = *options.size;
  if (options.weight) style.weight = *options.weight;
  if (style.family.isEmpty()) style.family = theme.text.bodyMedium.family;

  setObjectName(options.objectName);
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setText(options.text);
  setFont(style.font());
  setAlignment(options.alignment);
  setWordWrap(options.wrap);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, options.color.value_or(toQColor(theme.colors.onSurface)));
  setPalette(p);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAccessibleName(options.text);
}

}  // namespace material
