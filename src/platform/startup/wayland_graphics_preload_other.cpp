#include "platform/startup/wayland_graphics_preload.h"

// macOS and Windows have no Wayland plug-in.

namespace zelvar::host {

void preloadWaylandGraphics() {}

}  // namespace zelvar::host
