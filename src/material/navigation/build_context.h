#pragma once

#include <QPointer>

#include "material/theme/theme.h"

namespace material {

class Navigator;

// Where a screen stands in the tree: the theme in effect and the page stack it lives on.
// A cheap value; handlers may keep a copy. It stays safe after the shell has gone.
class BuildContext {
 public:
  BuildContext(const Theme& theme, Navigator* navigator);

  const Theme& theme() const { return *theme_; }
  // The shell's page stack, or null once the shell has been destroyed.
  Navigator* navigator() const;

 private:
  const Theme* theme_;
  QPointer<Navigator> navigator_;
};

}  // namespace material
