#pragma once

#include <QObject>
#include <QPointer>

#include "material/theme/theme.h"

class QFocusFrame;
class QWidget;

namespace material {

// The Material 3 focus indicator of one control: a ring in the theme's focus colour outside
// the control, a gap away from its edge, shown while the control has focus that came from the
// keyboard (Tab, a key pressed since, or a screen opened by a key) and never for focus a
// click gave. The control owns it.
class FocusRing final : public QObject {
 public:
  // `radius` is the control's corner radius; `Shapes::full` for half its height.
  FocusRing(QWidget* control, const Theme& theme, qreal radius);
  ~FocusRing() override;
  FocusRing(const FocusRing&) = delete;
  FocusRing& operator=(const FocusRing&) = delete;

  bool isShown() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setShown(bool shown);

  QWidget* control_;
  FocusIndicator style_;
  qreal radius_;
  // Made at the first keyboard focus, beside the control, so that it may paint outside it.
  QPointer<QFocusFrame> frame_;
};

}  // namespace material
