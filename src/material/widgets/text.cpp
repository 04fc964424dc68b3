/*
 * Sets up a label from its options, with the theme filling in what they leave unset, and has
 * headings announced as such through an accessibility factory that the first Text installs for the
 * whole process.
 */
#include "material/widgets/text.h"

#include <QAccessibleWidget>

namespace material {

namespace {

// Headings only; other texts are the labels Qt makes of them.
QAccessibleInterface* accessibleHeading(const QString& className, QObject* object) {
  // Qt offers the factory objects of other classes too, so the class name has to match before the
  // cast; returning null leaves the object to Qt's other factories.
  if (className != QLatin1String(Text::staticMetaObject.className()) || !object || !object->isWidgetType() ||
      !static_cast<Text*>(object)->isHeading())
    return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Heading);
}

}  // namespace

Text::Text(const BuildContext& context, const Options& options, QWidget* parent)
    : QLabel(parent), heading_(options.heading) {
  static const bool accessible = (QAccessible::installFactory(&accessibleHeading), true);
  Q_UNUSED(accessible);
  const Theme& theme = context.theme();
  TextStyle style = options.style.value_or(theme.text.bodyMedium);
  // A separate size or weight wins over the style's own, so both are applied after the style is
  // chosen.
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
