#pragma once

#include <QString>

class QWidget;

namespace zelvar::host {

// Brings the window to the front and gives it the keyboard when a later start asks for it.
// `token` is what the desktop gave that start: on Wayland an xdg-activation token, on X11 a
// startup-notification id whose "_TIME<t>" names the X server time of the user's action; empty
// when there was none (see desktop::activate for what happens then).
// Call on the UI thread.
void activateWindow(QWidget& window, const QString& token);

}  // namespace zelvar::host
