/*
 * Takes a tile's look from its options and the theme, and paints it behind one child centred in a
 * fixed square.
 */
#include "material/widgets/tile.h"

#include <QPainter>
#include <QVBoxLayout>

#include "material/widgets/outlined_surface.h"

namespace material {

Tile::Tile(const BuildContext& context, const Options& options, QWidget* parent)
    : QWidget(parent),
      color_(options.color),
      outline_(options.outline),
      outlineWidth_(context.theme().cards.outlineWidth),
      radius_(options.radius.value_or(context.theme().shapes.medium)) {
  setObjectName(options.objectName);
  setFixedSize(options.size, options.size);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The alignment keeps the child at its own size instead of stretching it over the tile: a child
  // 24 wide in a tile of 48 has 12 on either side.
  if (options.child) layout->addWidget(options.child, 0, Qt::AlignCenter);
}

void Tile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintOutlinedSurface(painter, rect(), radius_, color_, outline_, outlineWidth_);
}

}  // namespace material
