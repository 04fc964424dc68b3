/*
 * Paints a push button from the theme and its options, and turns clicks and Return or Enter into a
 * guarded call of the caller's handler. Mouse, Space and Return all end in the clicked signal,
 * where the enclosing route is asked whether it still takes input. Painting layers container,
 * outline, state layer, then icon and label, with the same padding and font measures that set the
 * size hint.
 */
#include "material/widgets/button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "async/unhandled_error.h"
#include "material/navigation/navigator.h"
#include "material/navigation/route.h"
#include "material/widgets/focus_ring.h"
#include "material/widgets/icon.h"

namespace material {

// Only the theme's address is kept, so the theme must outlive the button.
Button::Button(const BuildContext& context, const Options& options, QWidget* parent)
    : QAbstractButton(parent),
      theme_(&context.theme()),
      options_(options),
      focusRing_(new FocusRing(this, *theme_, Shapes::full)) {
  setObjectName(options_.objectName);
  setText(options_.label);
  setAccessibleName(options_.label);
  setFocusPolicy(Qt::StrongFocus);
  // Makes Qt repaint on enter and leave, which the hover layer depends on.
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  TextStyle style = options_.labelStyle.value_or(theme_->text.labelLarge);
  // A caller's label style may leave the family empty; the theme's then applies instead of the
  // application's default.
  if (style.family.isEmpty()) style.family = theme_->text.labelLarge.family;
  font_ = style.font();
  setFont(font_);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (options_.onPressed && takesInput()) async::runGuarded(options_.onPressed);
  });
}

// The nearest enclosing Route decides; a button outside any route takes input.
bool Button::takesInput() const {
  // An activation that was on its way when the route was covered or began to leave belongs to
  // a screen the user has already left.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* route = qobject_cast<Route*>(w)) return !route->isInert();
  return true;
}

QMargins Button::padding() const {
  if (options_.padding) return *options_.padding;
  const ButtonDefaults& d = theme_->buttons;
  if (options_.variant == Variant::text) return d.textButtonPadding;
  return options_.icon.isEmpty() ? d.padding : d.paddingWithIcon;
}

// A filled button with an icon and a 50-pixel label is 16 + 24 + 50 + 18 + 8 = 116 wide with the
// default measures. The height grows past the default 40 only when vertical padding plus font
// height exceeds it.
QSize Button::sizeHint() const {
  const ButtonDefaults& d = theme_->buttons;
  const QMargins m = padding();
  int w = m.left() + m.right() + QFontMetrics(font_).horizontalAdvance(options_.label);
  if (!options_.icon.isEmpty()) w += d.iconSize + d.iconGap;
  return {w, std::max(d.height, m.top() + m.bottom() + QFontMetrics(font_).height())};
}

QColor Button::containerColor() const {
  if (options_.background) return *options_.background;
  return options_.variant == Variant::filled ? toQColor(theme_->colors.primary) : QColor(Qt::transparent);
}

// A caller's background leaves this colour unchanged; it also tints the icon and the state layer.
QColor Button::contentColor() const {
  return options_.variant == Variant::filled ? toQColor(theme_->colors.onPrimary)
                                             : toQColor(theme_->colors.primary);
}

// States don't add up: pressed wins over focus, and focus over hover.
qreal Button::stateLayerOpacity() const {
  const StateLayers& s = theme_->states;
  if (isDown() || pressFlash_.isActive()) return s.pressed;
  if (focusRing_->isShown()) return s.focus;
  if (underMouse()) return s.hover;
  return 0;
}

void Button::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ButtonDefaults& d = theme_->buttons;
  // Centres the container vertically in the widget: at height 48 with a 40-pixel container, 4
  // pixels stay clear above and below.
  const QRectF box = QRectF(rect()).adjusted(0, (height() - d.height) / 2.0, 0, -(height() - d.height) / 2.0);
  const qreal radius = box.height() / 2;  // fully rounded
  QPainterPath shape;
  shape.addRoundedRect(box, radius, radius);

  painter.fillPath(shape, containerColor());
  if (options_.variant == Variant::outlined) {
    painter.setPen(QPen(toQColor(theme_->colors.outline), 1));
    // A stroke is centred on its path, so moving in by half its 1-pixel width keeps it inside the
    // container.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
  }
  if (const qreal opacity = stateLayerOpacity(); opacity > 0) {
    QColor layer = contentColor();
    layer.setAlphaF(static_cast<float>(opacity));
    painter.fillPath(shape, layer);
  }

  // Icon and label stand centred together.
  const QFontMetrics metrics(font_);
  const bool hasIcon = !options_.icon.isEmpty();
  const int labelWidth = metrics.horizontalAdvance(options_.label);
  const int contentWidth = labelWidth + (hasIcon ? d.iconSize + d.iconGap : 0);
  // In a 120-pixel box, a 50-pixel label with icon and gap takes 76, so the icon starts at 22 and
  // the label at 48.
  qreal x = box.left() + (box.width() - contentWidth) / 2.0;
  if (hasIcon) {
    // Only a changed pixel ratio renders the icon again, for instance on moving to another screen;
    // code that alters the icon or its colour must clear the cache too.
    if (iconCache_.isNull() || !qFuzzyCompare(iconCacheRatio_, devicePixelRatioF())) {
      iconCache_ = Icon::render(options_.icon, d.iconSize, contentColor(), devicePixelRatioF());
      iconCacheRatio_ = devicePixelRatioF();
    }
    painter.drawPixmap(QPointF(qRound(x), qRound(box.center().y() - d.iconSize / 2.0)), iconCache_);
    x += d.iconSize + d.iconGap;
  }
  painter.setFont(font_);
  painter.setPen(contentColor());
  painter.drawText(QRectF(x, box.top(), labelWidth + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   options_.label);
}

void Button::keyPressEvent(QKeyEvent* event) {
  // Escape and Alt+arrows belong to the route (closing, going back), not to the button's
  // own arrow-key focus moves.
  if (event->key() == Qt::Key_Escape || (event->modifiers() & Qt::AltModifier)) {
    // An ignored key event goes on to the parent widget.
    event->ignore();
    return;
  }
  // Space is QAbstractButton's; Return and Enter activate too, as on the web and in Material,
  // at once on every press: a delayed click would be lost to the next press, or land after
  // the user has moved on to another screen.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    // Holding the key activates once; the repeats are already accepted, so they don't reach the
    // parent either.
    if (event->isAutoRepeat()) return;
    // click() holds the button down only briefly, so this timer keeps the pressed layer visible
    // for 100 ms.
    pressFlash_.start(100, this);
    update();
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void Button::timerEvent(QTimerEvent* event) {
  if (event->timerId() != pressFlash_.timerId()) return QAbstractButton::timerEvent(event);
  // A basic timer repeats until stopped, and the pressed layer would stay with it.
  pressFlash_.stop();
  update();
}

}  // namespace material
