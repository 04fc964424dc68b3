/*
 * Paints the veil and keeps the dialog centred on it, placing the dialog again whenever the route
 * is resized or the dialog's layout asks for it.
 */
#include "material/navigation/dialog_route.h"

#include <algorithm>

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "material/navigation/navigator.h"

namespace material {

DialogRoute::DialogRoute(Navigator& navigator, std::unique_ptr<QWidget> dialog)
    : Route(navigator), dialog_(dialog.release()) {
  setObjectName("dialogRoute");
  dialog_->setParent(this);
  dialog_->installEventFilter(this);
  placeDialog();
}

void DialogRoute::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor veil = toQColor(navigator().theme().colors.scrim);
  veil.setAlphaF(static_cast<float>(navigator().theme().dialogs.barrierOpacity));
  painter.fillRect(rect(), veil);
}

void DialogRoute::resizeEvent(QResizeEvent*) { placeDialog(); }

bool DialogRoute::eventFilter(QObject* watched, QEvent* event) {
  // No layout of the route manages the dialog, so this request is the sign that its size hint may
  // have changed.
  if (watched == dialog_ && event->type() == QEvent::LayoutRequest) placeDialog();
  return Route::eventFilter(watched, event);
}

void DialogRoute::placeDialog() {
  const DialogDefaults& d = navigator().theme().dialogs;
  const int room = width() - 2 * d.insetPadding;
  // Both bounds are cut to the room, so a narrow window overrides minWidth: with width 300,
  // insetPadding 40 and minWidth 280, room is 220 and the dialog gets at most 220.
  const int w = std::clamp(dialog_->sizeHint().width(), std::min(d.minWidth, std::max(room, 0)),
                           std::max(std::min(d.maxWidth, room), 0));
  const int wanted = dialog_->hasHeightForWidth() ? dialog_->heightForWidth(w) : dialog_->sizeHint().height();
  // A window too low for the dialog clips it rather than squeezing its content.
  const int h = std::max(wanted, 0);
  // The top edge stops at 0, so a dialog that is too tall loses its bottom, not its top.
  dialog_->setGeometry((width() - w) / 2, std::max((height() - h) / 2, 0), w, h);
}

void DialogRoute::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // Presses inside the dialog are accepted by it and never reach here; this is the veil.
  if (!dialog_->geometry().contains(event->position().toPoint()) && !isClosing()) navigator().pop();
}

}  // namespace material
