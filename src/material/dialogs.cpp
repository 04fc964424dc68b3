/*
 * Opens dialogs and the licence page by pushing a route on the navigator found through the
 * caller's context; without a navigator, both calls do nothing.
 */
#include "material/dialogs.h"

#include "material/dialog_route.h"
#include "material/license_page.h"
#include "material/navigator.h"
#include "material/page_route.h"

namespace material {

void showDialog(const BuildContext& context, const DialogBuilder& builder) {
  Navigator* navigator = context.navigator();
  if (!navigator) return;
  // The content gets a context made from the navigator and its theme, so it does not depend on the
  // caller's context.
  const BuildContext dialogContext(navigator->theme(), navigator);
  navigator->push(new DialogRoute(*navigator, builder(dialogContext)),
                  navigator->theme().dialogs.transitionMs);
}

void showLicensePage(const BuildContext& context, const LicensePageOptions& options) {
  Navigator* navigator = context.navigator();
  if (!navigator) return;
  const BuildContext pageContext(navigator->theme(), navigator);
  navigator->push(new PageRoute(*navigator, std::make_unique<LicensePage>(pageContext, options)),
                  navigator->theme().pages.transitionMs);
}

}  // namespace material
