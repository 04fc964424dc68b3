// The bare Qt Widgets program the start-up benchmark measures the application against: one
// window of the application's size with one label and two push buttons, nothing else.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "frame_report.h"
#include "host/first_paint_watch.h"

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
  zelvar::host::FirstPaintWatch firstFrame(zelvar::host::FirstPaintWatch::Moment::drawn,
                                           [] { bench::reportMilestone("first-frame"); });
  firstFrame.watch(window);
  window.show();
  return QApplication::exec();
}
