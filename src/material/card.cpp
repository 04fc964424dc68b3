#include "material/card.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace material {

void paintOutlinedSurface(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                          const std::optional<QColor>& outline, qreal width) {
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(rect, radius, radius);
  painter.fillPath(shape, fill);
  if (outline && width > 0) {
    // Inside the edge: the outline never changes the surface's size.
    const qreal half = width / 2;
    painter.setPen(QPen(*outline, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius - half, radius - half);
  }
}

Card::Card(const BuildContext& context, const Options& options, QWidget* parent)
    : QWidget(parent),
      color_(options.color.value_or(toQColor(context.theme().colors.surfaceContainerLow))),
      outline_(options.outline),
      outlineWidth_(options.outlineWidth),
      radius_(options.radius.value_or(context.theme().cards.radius)),
      margin_(options.margin.value_or(context.theme().cards.margin)) {
  setObjectName(options.objectName);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(margin_, margin_, margin_, margin_);
  if (options.child) layout->addWidget(options.child);
}

QRect Card::surfaceRect() const { return rect().marginsRemoved({margin_, margin_, margin_, margin_}); }

void Card::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintOutlinedSurface(painter, surfaceRect(), radius_, color_, outline_, outlineWidth_);
}

Tile::Tile(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  setObjectName(options_.objectName);
  setFixedSize(options_.size, options_.size);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (options_.child) layout->addWidget(options_.child, 0, Qt::AlignCenter);
}

void Tile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintOutlinedSurface(painter, rect(), options_.radius, options_.color, options_.outline,
                       options_.outlineWidth);
}

}  // namespace material
