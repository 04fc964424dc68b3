#pragma once

#include <memory>

#include <QPointer>

#include "material/theme/theme.h"

namespace material {

class Navigator;

// Where a screen stands in the tree: the theme in effect and the page stack it lives on.
// A cheap value; handlers may keep a copy. A context the shell hands out stays safe after the
// shell has gone: it shares the shell's theme, and its page stack turns null.
class BuildContext {
 public:
  BuildContext(std::shared_ptr<const Theme> theme, Navigator* navigator);
  // Borrowing `theme`, which the caller keeps alive as long as the context and what is built in
  // it (widgets keep a pointer to the theme).
  BuildContext(const Theme& theme, Navigator* navigator);

  const Theme& theme() const { return *theme_; }
  // The shell's page stack, or null once the shell has been destroyed.
  Navigator* navigator() const;

 private:
  std::shared_ptr<const Theme> theme_;
  QPointer<Navigator> navigator_;
};

}  // namespace material
