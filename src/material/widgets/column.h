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
    // Drawn for the look alone: assistive technology skips it and all it holds.
    bool decorative = false;
  };

  struct Options {
    std::vector<Item> children;
    QMargins padding;
    QString objectName;
  };

  explicit Column(const Options& options, QWidget* parent = nullptr);

  bool isDecorative(const QObject* child) const { return decorative_.contains(child); }

 private:
  QList<const QObject*> decorative_;
};

}  // namespace material
