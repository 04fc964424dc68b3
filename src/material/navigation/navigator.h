#pragma once

#include <vector>

#include <QWidget>

#include "material/theme/theme.h"

namespace material {

class Route;

// The shell's page stack: the home page at the bottom, dialogs and pages pushed over it.
// Only the top route takes input; a route coming in is the top at once, and while a route
// that was popped fades out the window takes no input at all. At most one route fades out
// at a time, so the cost of a frame never grows with how fast the user clicks.
class Navigator final : public QWidget {
  Q_OBJECT

 public:
  Navigator(const Theme& theme, QWidget* parent);
  ~Navigator() override;

  const Theme& theme() const { return *theme_; }

  // Lays `route` over the others and moves keyboard focus into it. The first route pushed is
  // the home page and comes in without a transition.
  void push(Route* route, int transitionMs);
  // Closes the top route, unless it is the home page; once it has faded out, focus returns
  // where it was before it came in.
  void pop();

  int depth() const { return static_cast<int>(routes_.size()); }
  Route* top() const { return routes_.empty() ? nullptr : routes_.back(); }
  Route* routeAt(int index) const { return routes_.at(static_cast<std::size_t>(index)); }

 signals:
  // The stack has settled after a push or a pop.
  void changed();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void updateVisibility();
  void finishLeaving();
  void announceInertness();

  const Theme* theme_;
  std::vector<Route*> routes_;
  std::vector<Route*> leaving_;
};

}  // namespace material
