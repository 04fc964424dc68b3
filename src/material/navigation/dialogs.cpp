/*
 * Builds the dialog's content against the navigator's own theme and pushes it as a route, doing
 * nothing once the page stack is gone.
 */
#include "material/navigation/dialogs.h"

#include "material/navigation/dialog_route.h"
#include "material/navigation/navigator.h"

namespace material {

void showDialog(const BuildContext& context, const DialogBuilder& builder) {
  Navigator* navigator = context.navigator();
  if (!navigator) return;
  const BuildContext dialogContext(navigator->theme(), navigator);
  navigator->push(new DialogRoute(*navigator, builder(dialogContext)),
                  navigator->theme().dialogs.transitionMs);
}

}  // namespace material
