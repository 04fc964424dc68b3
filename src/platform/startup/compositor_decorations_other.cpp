#include "platform/startup/compositor_decorations.h"

namespace zelvar::host {

// Only Qt's Wayland plug-in checks for decorations this way.
CompositorDecorations::CompositorDecorations() = default;
void CompositorDecorations::end() {}

}  // namespace zelvar::host
