#pragma once

namespace zelvar::host {

// Spares a Wayland start Qt's check whether its EGL buffer integration can draw window
// decorations, which loads Mesa's EGL and its driver on the UI thread between the window's
// creation and its first commit (about 40 ms), where the compositor draws the decorations
// itself (it offers xdg-decoration, as KDE's and sway do): there Qt asks it to and draws none.
// Elsewhere (GNOME) nothing changes. Called on the UI thread, once the application object has
// connected and before the first window is shown; end() once it has been shown, so that the
// programs started later do not inherit the setting. Linux only.
class CompositorDecorations {
 public:
  CompositorDecorations();
  void end();

 private:
  bool set_ = false;
};

}  // namespace zelvar::host
