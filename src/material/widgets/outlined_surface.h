#pragma once

#include <optional>

#include <QColor>
#include <QPainter>

namespace material {

// Paints a rounded rectangle filled with `fill` and an outline of `width` inside its edge.
void paintOutlinedSurface(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                          const std::optional<QColor>& outline, qreal width);

}  // namespace material
