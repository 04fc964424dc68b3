#pragma once

#include <vector>

#include <QWidget>

namespace material {

// Children stacked top to bottom, each with its own gap above it and its own alignment.
class Column final : public QWidget {
  Q_OBJECT

 public:
  struct Item {
    QWidget* widget = nullptr;
    int gapBefore = 0;
    // Unset: the child spans the column's width.
    Qt::Alignment alignment = {};
  };

  struct Options {
    std::vector<Item> children;
    QMargins padding;
    QString objectName;
  };

  explicit Column(const Options& options, QWidget* parent = nullptr);
};

}  // namespace material
