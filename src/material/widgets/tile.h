#pragma once

#include <optional>

#include <QWidget>

#include "material/navigation/build_context.h"

namespace material {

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

}  // namespace material
