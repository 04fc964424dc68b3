/*
 * Fills a rounded rectangle, then strokes the optional outline over the fill.
 */
#include "material/widgets/outlined_surface.h"

#include <QPainterPath>
#include <QPen>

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
    // A pen straddles its path, so the path moves in by half the width: with width 2 and radius 12
    // it runs 1 inside the edge with radius 11, and the stroke's outer side meets the fill's edge.
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius - half, radius - half);
  }
}

}  // namespace material
