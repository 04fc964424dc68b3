#pragma once

namespace zelvar::host {

// Opens ahead, on a thread of its own, the libraries Qt's Wayland plug-in opens one after another
// on the UI thread as the first window is shown where it draws the window decorations itself
// (GNOME): its shell integration, the EGL buffer integration it asks whether it can draw them,
// Mesa's EGL and driver, and the decorations plug-in, about 20 ms of loading and relocating. The
// UI thread builds the window's content meanwhile and finds them loaded. Only what Qt and Mesa
// open there, and only where they are sure to: where the environment picks other plug-ins or
// drivers, or another EGL vendor is installed, it does nothing. Does not wait for the thread:
// what it opens stays open, as Qt keeps its plug-ins. Call on the UI thread, after
// CompositorDecorations is made and before the content is built; Linux only.
void preloadWaylandGraphics();

}  // namespace zelvar::host
