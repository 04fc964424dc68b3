#include "material/widgets/column.h"

#include <QVBoxLayout>

namespace material {

Column::Column(const Options& options, QWidget* parent) : QWidget(parent) {
  setObjectName(options.objectName);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(options.padding);
  layout->setSpacing(0);
  // Nothing in a column shrinks below its natural height.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  for (const Item& item : options.children) {
    if (item.gapBefore > 0) layout->addSpacing(item.gapBefore);
    layout->addWidget(item.widget, 0, item.alignment);
  }
}

}  // namespace material
