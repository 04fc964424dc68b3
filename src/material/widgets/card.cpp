#include "material/widgets/card.h"

#include <QPainter>
#include <QVBoxLayout>

#include "material/widgets/outlined_surface.h"

namespace material {

Card::Card(const BuildContext& context, const Options& options, QWidget* parent)
    : QWidget(parent),
      color_(options.color.value_or(toQColor(context.theme().colors.surfaceContainerLow))),
      outline_(options.outline),
      outlineWidth_(context.theme().cards.outlineWidth),
      radius_(options.radius.value_or(context.theme().shapes.medium)),
      margin_(context.theme().cards.margin) {
  setObjectName(options.objectName);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(margin_, margin_, margin_, margin_);
  if (options.child) layout->addWidget(options.child);
}

QRect Card::surfaceRect() const { return rect().marginsRemoved({margin_, margin_, margin_, margin_}); }

void Card::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintOutlinedSurface(painter, surfaceRect(), radius_, color_, outline_, outlineWidth_);
}

}  // namespace material
