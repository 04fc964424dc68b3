#pragma once

#include <optional>

#include <QWidget>

#include "material/build_context.h"

namespace material {

// A Material 3 card: a flat rounded surface with an optional outline drawn inside its edge,
// holding one child within the toolkit's outer margin.
class Card final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::optional<QColor> color;  // unset: the theme's surface-container-low
    std::optional<qreal> radius;  // unset: the theme's medium shape
    std::optional<QColor> outline;
    QWidget* child = nullptr;
    QString objectName;
  };

  Card(const BuildContext& context, const Options& options, QWidget* parent = nullptr);

  // The painted surface, without the outer margin.
  QRect surfaceRect() const;
  QColor color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
  std::optional<QColor> outline_;
  qreal outlineWidth_;
  qreal radius_;
  int margin_;
};

// A square tile with rounded corners, a fill and an inner outline, holding one child centred.
class Tile final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    int size = 48;
    QColor color;
    std::optional<qreal> radius;  // unset: the theme's medium shape
    std::optional<QColor> outline;
    QWidget* child = nullptr;
    QString objectName;
  };

  Tile(const BuildContext& context, const Options& options, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
  std::optional<QColor> outline_;
  qreal outlineWidth_;
  qreal radius_;
};

// Paints a rounded rectangle filled with `fill` and an outline of `width` inside its edge.
void paintOutlinedSurface(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                          const std::optional<QColor>& outline, qreal width);

}  // namespace material
