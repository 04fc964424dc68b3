#pragma once

#include <optional>

#include <QLabel>

#include "material/navigation/build_context.h"

namespace material {

// A run of plain text in one style. It neither links nor can be selected.
class Text final : public QLabel {
  Q_OBJECT

 public:
  struct Options {
    QString text;
    // Unset: the theme's body-medium style. A style without a family takes the theme's.
    std::optional<TextStyle> style;
    std::optional<int> size;
    std::optional<int> weight;
    // Unset: the theme's on-surface colour.
    std::optional<QColor> color;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    // A page's or a dialog's title: screen readers announce it as a heading.
    bool heading = false;
    QString objectName;
  };

  Text(const BuildContext& context, const Options& options, QWidget* parent = nullptr);

  bool isHeading() const { return heading_; }

 private:
  bool heading_;
};

}  // namespace material
