/*
 * Settles a card's colours, radius and margin once in the constructor, from the options and the
 * theme, and afterwards only paints the stored values; the layout and the painted surface share
 * one margin.
 */
#include "material/widgets/card.h"

#include <QPainter>
#include <QVBoxLayout>

#include "material/widgets/outlined_surface.h"

namespace material {

Card::Card(const BuildContext& context, const Options& options, QWidget* parent)
    : QWidget(parent),
      color_(options.color.value_or(toQColor(context.theme().colors.surfaceContainerLow))),
      outline_(options.outline),
      outlineWidth_(context.theme().cards.outlineWidth),
      radius_(options.radius.value_or(context.theme().shapes.medium)),
      margin_(options.size ? 0 : context.theme().cards.margin) {
  setObjectName(options.objectName);
  if (options.size) setFixedSize(*options.size, *options.size);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(margin_, margin_, margin_, margin_);
  if (options.child) layout->addWidget(options.child, 0, options.size ? Qt::AlignCenter : Qt::Alignment());
}

// Takes off the same margin the layout keeps, so the child's area and the painted surface
// coincide. A card given a size has margin 0, so this is its whole rect.
QRect Card::surfaceRect() const { return rect().marginsRemoved({margin_, margin_, margin_, margin_}); }

void Card::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintOutlinedSurface(painter, surfaceRect(), radius_, color_, outline_, outlineWidth_);
}

}  // namespace material
