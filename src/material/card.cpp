/*
 * Paints the flat rounded surfaces of Card and Tile through one shared function. Both constructors
 * settle the theme's defaults into members, so painting needs no theme or context. Card keeps a
 * margin around its surface, while Tile paints to its edges and has a fixed size.
 */
#include "material/card.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace material {

// Leaves its antialiasing, pen and brush set on the painter; a caller that draws more afterwards
// must set its own. The outline goes on after the fill and so covers its rim.
void paintOutlinedSurface(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                          const std::optional<QColor>& outline, qreal width) {
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(rect, radius, radius);
  painter.fillPath(shape, fill);
  // The width test matters because Qt draws a pen of width 0 as a one-pixel line, not as nothing.
  if (outline && width > 0) {
    // Inside the edge: the outline never changes the surface's size.
    const qreal half = width / 2;
    painter.setPen(QPen(*outline, width));
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so the path moves in by half the width. With width 2 and
    // radius 12 it runs 1 inside the edge with radius 11, and the stroke's outer side meets the
    // fill's own corner.
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius - half, radius - half);
  }
}

Card::Card(const BuildContext& context, const Options& options, QWidget* parent)
    : QWidget(parent),
      color_(options.color.value_or(toQColor(context.theme().colors.surfaceContainerLow))),
      outline_(options.outline),
      outlineWidth_(context.theme().cards.outlineWidth),
      radius_(options.radius.value_or(context.theme().shapes.medium)),
      margin_(context.theme().cards.margin) {
  setObjectName(options.objectName);
  auto* layout = new QVBoxLayout(this);
  // The same margin that surfaceRect() removes, so the child spans the painted surface and never
  // the gap around it. Change both together.
  layout->setContentsMargins(margin_, margin_, margin_, margin_);
  if (options.child) layout->addWidget(options.child);
}

QRect Card::surfaceRect() const { return rect().marginsRemoved({margin_, margin_, margin_, margin_}); }

void Card::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintOutlinedSurface(painter, surfaceRect(), radius_, color_, outline_, outlineWidth_);
}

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
  // Centred, the child keeps its preferred size instead of being stretched: a 24-pixel child in a
  // 48-pixel tile has 12 pixels on each side.
  if (options.child) layout->addWidget(options.child, 0, Qt::AlignCenter);
}

void Tile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintOutlinedSurface(painter, rect(), radius_, color_, outline_, outlineWidth_);
}

}  // namespace material
