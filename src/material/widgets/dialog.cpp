/*
 * Lays out a dialog's content and actions in one column, paints the surface behind them and tells
 * assistive technology that the dialog is modal. The arrangement is decided in the constructor,
 * from the options and the theme's padding; afterwards only painting and mouse presses are handled
 * here.
 */
#include "material/widgets/dialog.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "material/navigation/accessible_factory.h"
#include "material/widgets/outlined_surface.h"

namespace material {

namespace {

// A plain widget is a "client" area to accessibility; this one is announced as a modal dialog,
// which is what it is: nothing behind it takes input while it is open.
class AccessibleDialog final : public QAccessibleWidget {
 public:
  explicit AccessibleDialog(QWidget* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.modal = true;
    return state;
  }
};

}  // namespace

Dialog::Dialog(const BuildContext& context, const Options& options, QWidget* parent)
    : QWidget(parent),
      color_(toQColor(context.theme().colors.surfaceContainerHigh)),
      radius_(context.theme().shapes.extraLarge) {
  installAccessibleFactory<AccessibleDialog>(this);
  setObjectName(options.objectName);
  setAccessibleName(options.accessibleName);
  const int pad = context.theme().dialogs.padding;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(pad, pad, pad, pad);
  layout->setSpacing(0);
  for (std::size_t i = 0; i < options.content.size(); ++i) {
    // The first gap is the wider one, which sets the first item apart: three items get 16 between
    // the first two and 8 between the last two.
    if (i > 0) layout->addSpacing(i == 1 ? 16 : 8);
    layout->addWidget(options.content[i]);
  }
  if (!options.actions.empty()) {
    layout->addSpacing(24);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // The stretch takes up the spare width, which pushes the actions to the end of the row.
    row->addStretch(1);
    for (QWidget* action : options.actions) row->addWidget(action);
    layout->addLayout(row);
  }
}

void Dialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintOutlinedSurface(painter, rect(), radius_, color_, std::nullopt, 0);
}

// QWidget ignores a press by default, which would pass it on to the parent widget.
void Dialog::mousePressEvent(QMouseEvent* event) { event->accept(); }

}  // namespace material
