#pragma once

#include <optional>

#include <QBrush>
#include <QByteArray>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QSizeF>
#include <QTransform>

class QPainter;
class QRectF;

namespace material {

// An icon as the path drawing it is made of, recorded from its SVG at build time, so that
// drawing it at start-up parses nothing and stays sharp at any size. A value; any thread.
class VectorIcon {
 public:
  // One filled and possibly stroked path, in the icon's own units.
  struct Shape {
    QPainterPath path;
    QTransform transform;  // from the path's units to the icon's
    QBrush brush;
    QPen pen;
  };

  VectorIcon() = default;
  VectorIcon(QSizeF size, QList<Shape> shapes) : size_(size), shapes_(std::move(shapes)) {}

  // The icon's box (its SVG viewBox), whose top left is the origin.
  QSizeF size() const { return size_; }
  const QList<Shape>& shapes() const { return shapes_; }
  bool isEmpty() const { return shapes_.isEmpty(); }

  // Draws the icon scaled to fill `target`, antialiased, with the painter's state restored.
  void paint(QPainter& painter, const QRectF& target) const;

  // The build's file form, and back: nullopt for data that is not a whole icon of this form.
  QByteArray encode() const;
  static std::optional<VectorIcon> decode(const QByteArray& data);

 private:
  QSizeF size_;
  QList<Shape> shapes_;
};

}  // namespace material
