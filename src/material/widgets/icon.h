#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace material {

// A Material icon from the set compiled into the build as path drawing, tinted to one colour
// and drawn sharp at any device pixel ratio.
class Icon final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString name;  // e.g. "school": the outlined icon of that name
    int size = 24;
    QColor color;
    QString objectName;
  };

  explicit Icon(const Options& options, QWidget* parent = nullptr);

  QSize sizeHint() const override { return {options_.size, options_.size}; }

  // The tinted icon at `size` logical pixels for `dpr`; a null pixmap when it is missing.
  static QPixmap render(const QString& name, int size, const QColor& color, qreal dpr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Options options_;
  QPixmap cache_;
  bool missing_ = false;
};

}  // namespace material
