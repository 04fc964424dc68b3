/*
 * Hands the one desktopApp to the toolkit binding, which is obtained first because both later
 * calls go through it.
 */
#include "app/main.h"

#include "app/app_constants.h"
#include "app/desktop_app.h"
#include "material/shell/binding.h"

namespace zelvar {

void main() {
  auto& toolkit = material::Binding::ensureInitialized();
  toolkit.setSystemOverlayStyle({
      .statusBarColor = QColor::fromRgba(brandColor),
      .statusBarIconBrightness = material::Brightness::light,
  });
  toolkit.runApp(desktopApp);
}

}  // namespace zelvar
