#include "material/widgets/page_frame.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>

namespace material {

PageFrame::PageFrame(const BuildContext& context, const Options& options, QWidget* parent)
    : QWidget(parent),
      background_(options.background.value_or(toQColor(context.theme().colors.surface))),
      body_(options.body),
      maxBodyWidth_(options.maxBodyWidth) {
  setObjectName(options.objectName);
  if (body_) {
    body_->setParent(this);
    body_->installEventFilter(this);
  }
}

void PageFrame::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), background_); }

void PageFrame::resizeEvent(QResizeEvent*) { placeBody(); }

bool PageFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == body_ && event->type() == QEvent::LayoutRequest) placeBody();
  return QWidget::eventFilter(watched, event);
}

void PageFrame::placeBody() {
  if (!body_) return;
  // Centred both ways, as wide as allowed, as tall as its content: never scrolled or
  // squeezed, so a low window lets the lower part fall outside.
  const int w = maxBodyWidth_ > 0 ? std::min(width(), maxBodyWidth_) : width();
  const int h = body_->hasHeightForWidth() ? body_->heightForWidth(w) : body_->sizeHint().height();
  const int natural = std::max(h, body_->minimumSizeHint().height());
  const int y = std::max(0, (height() - natural) / 2);
  body_->setGeometry((width() - w) / 2, y, w, natural);
}

}  // namespace material
