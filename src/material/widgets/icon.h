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

  // The largest side, in device pixels, an icon is drawn at: a scale far past any screen's
  // would otherwise cost seconds of painting and gigabytes per icon.
  static constexpr int maxDeviceSize = 1024;

  // The tinted icon at `size` logical pixels for `dpr` (at most maxDeviceSize device pixels a
  // side, then drawn enlarged); a null pixmap when it is missing.
  static QPixmap render(const QString& name, int size, const QColor& color, qreal dpr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Options options_;
  QPixmap cache_;
  qreal cacheRatio_ = 0;  // the ratio cache_ was drawn for, which may be more than it has
  bool missing_ = false;
};

}  // namespace material
