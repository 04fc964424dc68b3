#pragma once

#include <memory>

#include "material/navigation/route.h"

namespace material {

// A modal dialog on the stack: a tinted veil over the whole shell with the dialog centred on
// it. A click on the veil or Escape closes it; nothing below takes input meanwhile.
class DialogRoute final : public Route {
  Q_OBJECT

 public:
  DialogRoute(Navigator& navigator, std::unique_ptr<QWidget> dialog);

  bool isOpaque() const override { return false; }
  QWidget* dialog() const { return dialog_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeDialog();

  QWidget* dialog_;
};

}  // namespace material
