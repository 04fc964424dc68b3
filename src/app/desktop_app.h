#pragma once

#include "material/shell/app_shell.h"

namespace zelvar {

// The root of the user interface: the shell with the application's title, theme, locale and
// home screen. It has no state; the one instance below is all there is.
class DesktopApp final : public material::StatelessApp {
 public:
  material::AppShell build(const material::BuildContext& context) const override;
};

inline constexpr DesktopApp desktopApp{};

}  // namespace zelvar
