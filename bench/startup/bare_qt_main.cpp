// The bare Qt Widgets program the start-up benchmark measures the application against: one
// window of the application's size with one label and two push buttons, nothing else.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "frame_report.h"

namespace {

// Reports the window's first frame: its first paint, once that round of painting is over
// (children paint after their parent, and the frame is flushed after that).
class FirstPaintReporter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Paint) {
      seen_ = true;
      QMetaObject::invokeMethod(
          this, [] { bench::reportMilestone("first-frame"); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  bench::reportMilestone("main-entered");
  QApplication app(argc, argv);
  QWidget window;
  window.setObjectName("bareWindow");
  window.resize(800, 600);
  auto* layout = new QVBoxLayout(&window);
  auto* label = new QLabel(QStringLiteral("Zelvar"));
  label->setObjectName("bareLabel");
  auto* open = new QPushButton(QStringLiteral("Platformani ochish"));
  open->setObjectName("bareOpenButton");
  auto* about = new QPushButton(QStringLiteral("Ilova haqida"));
  about->setObjectName("bareAboutButton");
  layout->addWidget(label);
  layout->addWidget(open);
  layout->addWidget(about);
  FirstPaintReporter reporter;
  window.installEventFilter(&reporter);
  window.show();
  return QApplication::exec();
}
