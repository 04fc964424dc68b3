#include "material/widgets/focus_ring.h"

#include <QApplication>
#include <QCommonStyle>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QPainter>

namespace material {

namespace {

// Whether the user's last press was of a key rather than of a pointer: focus that a program
// moves (a dialog coming in, focus coming back) shows its ring only after a key.
class InputModality final : public QObject {
 public:
  // Watches every press from now on; once per application.
  static InputModality* instance() {
    static QPointer<InputModality> tracker;
    if (!tracker && qApp) {
      tracker = new InputModality;
      tracker->setParent(qApp);
      qApp->installEventFilter(tracker);
    }
    return tracker;
  }
  static bool keyboard() {
    const InputModality* tracker = instance();
    return tracker && tracker->keyboard_;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        keyboard_ = true;
        break;
      case QEvent::MouseButtonPress:
      case QEvent::TouchBegin:
      case QEvent::TabletPress:
        keyboard_ = false;
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool keyboard_ = false;
};

// QFocusFrame places itself around its widget by its style's focus-frame margins.
class RingMargins final : public QCommonStyle {
 public:
  explicit RingMargins(int margin) : margin_(margin) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin) return margin_;
    return QCommonStyle::pixelMetric(metric, option, widget);
  }

 private:
  int margin_;
};

// A QFocusFrame: it may paint outside its control, and assistive technology skips it.
class RingFrame final : public QFocusFrame {
 public:
  RingFrame(QWidget* parent, const FocusIndicator& style, qreal radius)
      : QFocusFrame(parent), style_(style), radius_(radius) {
    auto* margins = new RingMargins(style.offset + style.thickness);
    margins->setParent(this);
    setStyle(margins);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = style_.thickness / 2.0;
    const QRectF ring = QRectF(rect()).adjusted(half, half, -half, -half);
    const qreal r = radius_ == Shapes::full ? ring.height() / 2 : radius_ + style_.offset + half;
    painter.setPen(QPen(toQColor(style_.color), style_.thickness));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ring, r, r);
  }

 private:
  FocusIndicator style_;
  qreal radius_;
};

bool byKeyboard(Qt::FocusReason reason) {
  switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
      return true;
    // A window coming back to the front hands focus back where it was; a key shows it again.
    case Qt::ActiveWindowFocusReason:
    case Qt::MouseFocusReason:
      return false;
    default:
      return InputModality::keyboard();
  }
}

bool isModifier(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

}  // namespace

FocusRing::FocusRing(QWidget* control, const Theme& theme, qreal radius)
    : QObject(control), control_(control), style_(theme.focus), radius_(radius) {
  InputModality::instance();
  control->installEventFilter(this);
}

FocusRing::~FocusRing() { delete frame_; }

bool FocusRing::isShown() const { return frame_ && frame_->widget() == control_; }

void FocusRing::setShown(bool shown) {
  if (shown == isShown()) return;
  if (shown) {
    if (!frame_) {
      frame_ = new RingFrame(control_->parentWidget(), style_, radius_);
      frame_->setObjectName(control_->objectName() + QLatin1String("FocusRing"));
    }
    frame_->setWidget(control_);
  } else {
    frame_->setWidget(nullptr);
  }
  control_->update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
  if (watched == control_) {
    switch (event->type()) {
      case QEvent::FocusIn:
        setShown(control_->parentWidget() && byKeyboard(static_cast<QFocusEvent*>(event)->reason()));
        break;
      case QEvent::FocusOut:
      case QEvent::MouseButtonPress:
        setShown(false);
        break;
      case QEvent::KeyPress:
        if (control_->hasFocus() && control_->parentWidget() &&
            !isModifier(static_cast<QKeyEvent*>(event)->key()))
          setShown(true);
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace material
