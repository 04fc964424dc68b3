#pragma once

#include <QWidget>

#include "material/about/application_info.h"
#include "material/navigation/build_context.h"

namespace material {

// The standard About dialog: the application's name as heading, its version and legal
// notice, optional icon and further content, and the "View licenses" and "Close" actions.
class AboutDialog final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    ApplicationInfo application;
    QString applicationIcon;  // a Material icon's name, or empty for none
    std::vector<QWidget*> children;
  };

  AboutDialog(const BuildContext& context, const Options& options, QWidget* parent = nullptr);
};

}  // namespace material
