/*
 * Fades a route in and out, keeps keyboard focus inside it and empties it for assistive technology
 * while it is inert. Entering and leaving both go through fade, which holds at most one animation
 * and one opacity effect and runs the completion when it ends. Leaving sets closing_ first, and
 * from then on keys and focus moves are swallowed. Inertness is worked out from closing_ and the
 * navigator's top route, so it has to be announced after the stack has changed.
 */
#include "material/navigation/route.h"

#include <QAccessibleWidget>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QVariantAnimation>

#include "material/navigation/accessible_factory.h"
#include "material/navigation/navigator.h"

namespace material {

namespace {

// An inert route is empty and out of sight to assistive technology, whatever its veil still
// shows: a screen reader must not wander behind a modal dialog or under a page.
class AccessibleRoute final : public QAccessibleWidget {
 public:
  explicit AccessibleRoute(Route* route) : QAccessibleWidget(route) {}

  int childCount() const override { return inert() ? 0 : QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override {
    return inert() ? nullptr : QAccessibleWidget::child(index);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return inert() ? -1 : QAccessibleWidget::indexOfChild(child);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (inert()) state.invisible = true;
    return state;
  }

 private:
  bool inert() const { return static_cast<const Route*>(widget())->isInert(); }
};

}  // namespace

Route::Route(Navigator& navigator) : QWidget(&navigator), navigator_(&navigator) {
  // Qt looks up factories by class name and then up the base classes, so the one for Route serves
  // derived routes too.
  installAccessibleFactory<AccessibleRoute>(this);
  setFocusPolicy(Qt::ClickFocus);
  setAutoFillBackground(false);
}

bool Route::isInert() const { return closing_ || navigator_->top() != this; }

void Route::announceInertness() {
  const bool inert = isInert();
  // The state is recorded even while accessibility is off, so turning it on later does not bring
  // out a change that is long past.
  if (inert == announcedInert_ || !QAccessible::isActive()) {
    announcedInert_ = inert;
    return;
  }
  announcedInert_ = inert;
  QAccessibleEvent shown(this, inert ? QAccessible::ObjectHide : QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
  // The child count switches between 0 and the real one along with inertness, so clients are told
  // to read the children again.
  QAccessibleEvent children(this, QAccessible::ObjectReorder);
  QAccessible::updateAccessibility(&children);
}

void Route::enter(int durationMs, std::function<void()> done) { fade(0.0, 1.0, durationMs, std::move(done)); }

void Route::leave(int durationMs, std::function<void()> done) {
  closing_ = true;
  // Clicks now land on the route itself, which drops them, rather than on its controls or on
  // the routes below it that still lie under its fading veil.
  for (QObject* child : children())
    if (child->isWidgetType()) static_cast<QWidget*>(child)->setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocus(Qt::OtherFocusReason);
  // A fade in that was cut short has less to undo: at opacity 0.4, a durationMs of 200 becomes 80.
  // Without an effect the route is fully shown and starts from 1.0.
  const qreal from = effect_ ? effect_->opacity() : 1.0;
  fade(from, 0.0, qRound(durationMs * from), std::move(done));
}

void Route::finishTransition() {
  // Reaching the end time stops the animation, which runs the finished handler before this call
  // returns.
  if (animation_) animation_->setCurrentTime(animation_->duration());
}

void Route::fade(qreal from, qreal to, int durationMs, std::function<void()> done) {
  // A fade cut short ends without its completion: the new fade's completion takes over.
  delete animation_;
  animation_ = nullptr;
  if (durationMs <= 0) {
    // Removing the effect from the widget also deletes it, so effect_ must be cleared with it.
    setGraphicsEffect(nullptr);
    effect_ = nullptr;
    if (done) done();
    return;
  }
  if (!effect_) {
    effect_ = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect_);
  }
  effect_->setOpacity(from);
  animation_ = new QVariantAnimation(this);
  animation_->setStartValue(from);
  animation_->setEndValue(to);
  animation_->setDuration(durationMs);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    if (effect_) effect_->setOpacity(v.toReal());
  });
  connect(animation_, &QVariantAnimation::finished, this, [this, done = std::move(done)] {
    // The animation is still emitting its signal here, so it can't be deleted directly. Both
    // pointers are cleared before done runs, which leaves the route ready for another fade.
    animation_->deleteLater();
    animation_ = nullptr;
    // Painting through the effect costs on every frame; drop it once the fade is over.
    setGraphicsEffect(nullptr);
    effect_ = nullptr;
    if (done) done();
  });
  animation_->start();
}

namespace {

QList<QWidget*> focusableDescendants(QWidget* root) {
  QList<QWidget*> result;
  // The focus chain is a ring through the whole window, so the walk ends when it comes back to
  // root and keeps only root's descendants. Visibility is judged relative to root, which need not
  // be on screen itself.
  for (QWidget* w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
    if (root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(root) && w->isEnabled())
      result.append(w);
  }
  return result;
}

}  // namespace

void Route::focusFirst() {
  const auto widgets = focusableDescendants(this);
  if (!widgets.isEmpty())
    widgets.front()->setFocus(Qt::OtherFocusReason);
  else
    setFocus(Qt::OtherFocusReason);
}

bool Route::focusNextPrevChild(bool next) {
  // Returning true tells Qt the move was dealt with, so focus does not go on to widgets outside
  // the route.
  if (closing_) return true;
  const auto widgets = focusableDescendants(this);
  if (widgets.isEmpty()) return true;
  const auto index = widgets.indexOf(focusWidget());
  const auto count = widgets.size();
  // Adding count - 1 steps back without going negative: with 3 widgets, back from 0 gives 2 and
  // forward from 2 gives 0. When focus is on none of them, index is -1 and the move starts at the
  // first or last.
  const auto target = index < 0 ? (next ? 0 : count - 1) : (index + (next ? 1 : count - 1)) % count;
  widgets[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void Route::keyPressEvent(QKeyEvent* event) {
  if (closing_) {
    // Accepting the key keeps it from travelling up to the parent widgets.
    event->accept();
    return;
  }
  const bool escape = event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
  const bool back = isOpaque() && event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier;
  if ((escape || back) && isPoppable() && !closing_ && navigator_->top() == this) {
    navigator_->pop();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void Route::keyReleaseEvent(QKeyEvent* event) {
  if (closing_)
    event->accept();
  else
    QWidget::keyReleaseEvent(event);
}

}  // namespace material
