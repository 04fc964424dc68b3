#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace material {

class Navigator;

// One entry of the shell's page stack: a layer over the whole shell that takes all input
// while it is on top, keeps keyboard focus inside itself and fades in and out. Once it has
// started to leave it still covers the window but drops every click and key until it is gone.
// Covered or leaving, it is hidden from assistive technology as it is from the keyboard.
class Route : public QWidget {
  Q_OBJECT

 public:
  explicit Route(Navigator& navigator);

  // Whether the route hides everything below it once it has come in.
  virtual bool isOpaque() const = 0;
  // Whether Escape (and, for pages, Alt+Left) may close it.
  virtual bool isPoppable() const { return true; }

  Navigator& navigator() const { return *navigator_; }
  bool isClosing() const { return closing_; }
  // Leaving, or under another route: it takes no input, and assistive technology does not see
  // what it holds.
  bool isInert() const;
  // Tells assistive technology when the route has turned inert or back; the navigator calls it
  // whenever the stack changes.
  void announceInertness();

  // Called by the navigator. Leaving fades out from wherever the fade in had got to, and
  // takes the focus with it, so that nothing below acts on keys meant for this route.
  void enter(int durationMs, std::function<void()> done);
  void leave(int durationMs, std::function<void()> done);
  // Ends a fade at once, as if its time were up.
  void finishTransition();
  void rememberFocus(QWidget* widget) { previousFocus_ = widget; }
  QWidget* rememberedFocus() const { return previousFocus_; }
  // Moves keyboard focus to the route's first control, or to the route itself.
  void focusFirst();

 protected:
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void fade(qreal from, qreal to, int durationMs, std::function<void()> done);

  Navigator* navigator_;
  QPointer<QWidget> previousFocus_;
  QGraphicsOpacityEffect* effect_ = nullptr;
  QVariantAnimation* animation_ = nullptr;
  bool closing_ = false;
  bool announcedInert_ = false;
};

}  // namespace material
