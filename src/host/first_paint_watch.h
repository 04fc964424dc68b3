#pragma once

#include <functional>
#include <utility>

#include <QEvent>
#include <QObject>

namespace zelvar::host {

// Tells once when the first of the objects it watches gets its first paint event: at that paint,
// before anything is drawn (Moment::painted), or once that round of painting is over
// (Moment::drawn: children paint after their parent and the frame is flushed after that). The
// host's first-frame report and the start-up benchmark's programs share it, so that they measure
// the same moment. Lives and is called on the UI thread; header only, for the bare Qt program.
class FirstPaintWatch final : public QObject {
 public:
  enum class Moment { painted, drawn };

  FirstPaintWatch(Moment moment, std::function<void()> reached, QObject* parent = nullptr)
      : QObject(parent), moment_(moment), reached_(std::move(reached)) {}

  // Watches `object` too; one that is deleted before it is painted is simply no longer watched.
  void watch(QObject& object) {
    if (reached_) object.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (reached_ && event->type() == QEvent::Paint) {
      std::function<void()> reached = std::exchange(reached_, nullptr);
      watched->removeEventFilter(this);
      if (moment_ == Moment::painted)
        reached();
      else
        QMetaObject::invokeMethod(this, std::move(reached), Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  Moment moment_;
  std::function<void()> reached_;
};

}  // namespace zelvar::host
