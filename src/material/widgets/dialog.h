#pragma once

#include <vector>

#include <QWidget>

#include "material/navigation/build_context.h"

namespace material {

// A Material 3 basic dialog's surface: content stacked top to bottom with the actions in a
// row at its foot, end-aligned. A click on it never reaches the veil below. Screen readers
// see it as a modal dialog.
class Dialog final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::vector<QWidget*> content;
    std::vector<QWidget*> actions;
    QString accessibleName;  // what screen readers announce it by, such as its heading
    QString objectName;
  };

  Dialog(const BuildContext& context, const Options& options, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QColor color_;
  qreal radius_;
};

}  // namespace material
