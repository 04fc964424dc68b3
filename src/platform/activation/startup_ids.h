#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace desktop {

// What the desktop handed this start to bring its window to the front, as the environment holds
// it: an xdg-activation token (Wayland) and a startup-notification id (X11).
//
// The rule every reader keeps: Qt's xcb plug-in takes DESKTOP_STARTUP_ID out of the environment
// while the application object connects to the display, and the Wayland one spends and unsets
// XDG_ACTIVATION_TOKEN when it activates a window with it. So a start's own ids are read before
// the application object is made, no other thread reads the environment across that moment,
// and the program itself only ever reads them.
//
// Thread: any; nothing here writes the environment.
struct StartupIds {
  QByteArray activationToken;  // XDG_ACTIVATION_TOKEN
  QByteArray startupId;        // DESKTOP_STARTUP_ID

  static StartupIds fromEnvironment() {
    return {.activationToken = qgetenv("XDG_ACTIVATION_TOKEN"), .startupId = qgetenv("DESKTOP_STARTUP_ID")};
  }
  // Whether making the application object will change the environment: either is set, even empty.
  static bool takenByApplication() {
    return qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID") ||
           qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN");
  }
};

}  // namespace desktop
