/*
 * Stacks the given widgets in a vertical layout and gives assistive technology a filtered view of
 * them. The constructor records which children are decorative, and the accessible interface asks
 * the column about each child whenever it is queried. Count, lookup and index all go through one
 * filtered list, so their numbering agrees.
 */
#include "material/widgets/column.h"

#include <QAccessibleWidget>
#include <QVBoxLayout>

#include "material/navigation/accessible_factory.h"

namespace material {

namespace {

// The column's children as assistive technology sees them: without the decorative ones.
class AccessibleColumn final : public QAccessibleWidget {
 public:
  explicit AccessibleColumn(Column* column) : QAccessibleWidget(column) {}

  int childCount() const override { return static_cast<int>(children().size()); }
  QAccessibleInterface* child(int index) const override {
    const auto list = children();
    return index >= 0 && index < list.size() ? list[index] : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return static_cast<int>(children().indexOf(const_cast<QAccessibleInterface*>(child)));
  }

 private:
  // Built afresh on each call, so it follows the widget's current children. The base-class calls
  // must stay qualified: the overrides above call this function, and virtual calls from here would
  // recurse without end.
  QList<QAccessibleInterface*> children() const {
    const auto* column = static_cast<const Column*>(widget());
    QList<QAccessibleInterface*> list;
    for (int i = 0; i < QAccessibleWidget::childCount(); ++i)
      if (QAccessibleInterface* c = QAccessibleWidget::child(i); c && !column->isDecorative(c->object()))
        list.append(c);
    return list;
  }
};

}  // namespace

Column::Column(const Options& options, QWidget* parent) : QWidget(parent) {
  installAccessibleFactory<AccessibleColumn>(this);
  setObjectName(options.objectName);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(options.padding);
  layout->setSpacing(0);
  // Nothing in a column shrinks below its natural height.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  for (const Item& item : options.children) {
    // The layout's own spacing is 0, so these gaps are the only space between items; one on the
    // first item adds to the top padding.
    if (item.gapBefore > 0) layout->addSpacing(item.gapBefore);
    layout->addWidget(item.widget, 0, item.alignment);
    if (item.decorative) decorative_.append(item.widget);
  }
}

}  // namespace material
