/*
 * A 10 ms timer asks again and again whether the page stack is at rest. Each time it is, the next
 * button is clicked, so a click waits for the fade before it. The end is announced on the first
 * rest after the last click, not at the click itself.
 */
#include "about_tour.h"

#include <cstdio>
#include <cstdlib>

#include <QAbstractButton>
#include <QWidget>

#include "frame_report.h"
#include "material/navigation/navigator.h"
#include "material/navigation/route.h"

namespace bench {

AboutTour::AboutTour(QWidget* window, QStringList steps, QObject* parent)
    : QObject(parent), window_(window), steps_(std::move(steps)) {
  setObjectName("aboutTour");
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, &AboutTour::poll);
}

void AboutTour::start() { timer_.start(); }

// A closed route counts as a child until it is deleted: with depth 1 and two Route children, the
// stack is still moving.
bool AboutTour::settled() const {
  auto* navigator = window_ ? window_->findChild<material::Navigator*>("navigator") : nullptr;
  if (!navigator || !navigator->top()) return false;
  int routes = 0;
  for (QObject* child : navigator->children())
    if (qobject_cast<material::Route*>(child)) ++routes;
  return routes == navigator->depth() && !navigator->top()->graphicsEffect();
}

void AboutTour::poll() {
  if (!settled()) return;
  if (steps_.isEmpty()) {
    timer_.stop();
    reportMilestone("tour-done");
    return;
  }
  const QString name = steps_.takeFirst();
  auto* button = window_->findChild<QAbstractButton*>(name);
  if (!button || !button->isVisible()) {
    std::fprintf(stderr, "about tour: no visible button \"%s\"\n", qPrintable(name));
    std::exit(2);
  }
  button->click();
}

}  // namespace bench
