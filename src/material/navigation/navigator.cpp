#include "material/navigation/navigator.h"

#include <QApplication>

#include "material/navigation/route.h"

namespace material {

Navigator::Navigator(const Theme& theme, QWidget* parent) : QWidget(parent), theme_(&theme) {
  setObjectName("navigator");
}

Navigator::~Navigator() = default;

void Navigator::push(Route* route, int transitionMs) {
  finishLeaving();
  const bool first = routes_.empty();
  route->rememberFocus(QApplication::focusWidget());
  route->setGeometry(rect());
  routes_.push_back(route);
  route->show();
  route->raise();
  if (!first) route->focusFirst();
  // What an opaque route covers is hidden once it is fully in, so nothing below paints.
  route->enter(first ? 0 : transitionMs, [this] { updateVisibility(); });
  announceInertness();
  emit changed();
}

void Navigator::pop() {
  if (routes_.size() < 2) return;
  finishLeaving();
  Route* route = routes_.back();
  routes_.pop_back();
  leaving_.push_back(route);
  updateVisibility();
  const int duration = route->isOpaque() ? theme_->pages.transitionMs : theme_->dialogs.transitionMs;
  route->leave(duration, [this, route] {
    std::erase(leaving_, route);
    if (QWidget* back = route->rememberedFocus(); back && back->isVisible())
      back->setFocus(Qt::OtherFocusReason);
    else
      top()->focusFirst();
    route->hide();
    route->deleteLater();
  });
  announceInertness();
  emit changed();
}

void Navigator::announceInertness() {
  for (Route* route : routes_) route->announceInertness();
  for (Route* route : leaving_) route->announceInertness();
}

void Navigator::finishLeaving() {
  // Finishing a fade removes the route from the list, hence the copy.
  for (Route* route : std::vector<Route*>(leaving_)) route->finishTransition();
}

void Navigator::updateVisibility() {
  // Routes under the topmost opaque one can't be seen; hiding them keeps them from painting.
  bool covered = false;
  for (std::size_t i = routes_.size(); i-- > 0;) {
    Route* route = routes_[i];
    route->setVisible(!covered);
    if (route->isOpaque() && !route->isClosing()) covered = true;
  }
}

void Navigator::resizeEvent(QResizeEvent*) {
  for (QObject* child : children())
    if (auto* route = qobject_cast<Route*>(child)) route->setGeometry(rect());
}

}  // namespace material
