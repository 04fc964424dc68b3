#pragma once

#include <optional>

#include <QWidget>

#include "material/navigation/build_context.h"

namespace material {

// A Material 3 card: a flat rounded surface with an optional outline drawn inside its edge,
// holding one child within the toolkit's outer margin, or, given a size, a square tile with its
// child centred and no margin.
class Card final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::optional<QColor> color;  // unset: the theme's surface-container-low
    std::optional<qreal> radius;  // unset: the theme's medium shape
    std::optional<QColor> outline;
    std::optional<int> size;  // set: a tile of this side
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

}  // namespace material
