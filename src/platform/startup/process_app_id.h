#pragma once

#include <QString>

namespace zelvar::host {

// Tells the system which application this process is, so that its window is grouped and pinned
// with the program's shortcuts: on Windows the explicit AppUserModelID `id` (the app id), which
// the installers' Start-menu shortcut carries too. Elsewhere the desktop file name, which the
// application object takes, does this. Call first thing on the main thread, before any window
// exists; a refusal is only reported.
void declareProcessAppId(const QString& id);

}  // namespace zelvar::host
