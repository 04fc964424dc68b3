#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QWidget;

namespace bench {

// Drives the About dialog through one visit after the first frame, as a user would: each
// step clicks a button by its objectName and waits until the page stack has settled (fades
// over, closed routes gone). When the last step has settled it reports "tour-done" and stops
// its timer, so the program is left idle. Lives on the UI thread.
class AboutTour final : public QObject {
 public:
  // `steps`: the objectNames of the buttons to click, in order.
  AboutTour(QWidget* window, QStringList steps, QObject* parent = nullptr);

  void start();

 private:
  void poll();
  bool settled() const;

  QPointer<QWidget> window_;
  QStringList steps_;
  QTimer timer_;
};

}  // namespace bench
