#pragma once

#include <functional>
#include <optional>

#include <QAbstractButton>
#include <QBasicTimer>
#include <QPixmap>

#include "material/navigation/build_context.h"

namespace material {

class FocusRing;

// A Material 3 common button (filled, outlined or text) with an optional leading icon.
// Its handler runs once for every activation, by click, Space, Return or keypad Enter, unless
// the button's route is covered or leaving; a failure it throws goes to the toolkit's
// unhandled-error report. Keyboard focus shows the theme's focus ring around it.
class Button final : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Variant { filled, outlined, text };

  struct Options {
    Variant variant = Variant::filled;
    QString label;
    QString icon;  // a Material icon's name, or empty
    std::function<void()> onPressed;
    std::optional<QColor> background;  // in place of the variant's container colour
    std::optional<TextStyle> labelStyle;
    std::optional<QMargins> padding;
    QString objectName;
  };

  Button(const BuildContext& context, const Options& options, QWidget* parent = nullptr);

  const Options& options() const { return options_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  QColor containerColor() const;
  QColor contentColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  qreal stateLayerOpacity() const;
  QMargins padding() const;
  bool takesInput() const;

  const Theme* theme_;
  Options options_;
  QFont font_;
  QPixmap iconCache_;
  qreal iconCacheRatio_ = 0;  // the ratio iconCache_ was drawn for, which may be more than it has
  FocusRing* focusRing_;
  // Shows the pressed state for a moment after Return or Enter, which activate at once.
  QBasicTimer pressFlash_;
};

}  // namespace material
