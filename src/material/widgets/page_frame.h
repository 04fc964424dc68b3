#pragma once

#include <optional>

#include <QWidget>

#include "material/navigation/build_context.h"

namespace material {

// A page that fills its route: its own background, and one body laid out by the options.
class PageFrame final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::optional<QColor> background;  // unset: the theme's surface
    QWidget* body = nullptr;
    // The body stands centred at its natural height, at most this wide (0: no limit).
    int maxBodyWidth = 0;
    QString objectName;
  };

  PageFrame(const BuildContext& context, const Options& options, QWidget* parent = nullptr);

  QColor background() const { return background_; }
  QWidget* body() const { return body_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeBody();

  QColor background_;
  QWidget* body_;
  int maxBodyWidth_;
};

}  // namespace material
