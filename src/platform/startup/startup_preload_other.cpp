#include "platform/startup/startup_preload.h"

#include <QtGlobal>

// macOS and Windows: no fontconfig, and their platform plug-ins open quickly.

namespace zelvar::host {

struct StartupPreload::Worker {};

StartupPreload::StartupPreload(const Options& options) { Q_UNUSED(options); }

StartupPreload::~StartupPreload() = default;

void StartupPreload::applicationStarting() {}

void StartupPreload::applicationStarted() {}

void StartupPreload::allowFonts() {}

void StartupPreload::waitForFonts() {}

bool StartupPreload::finish() { return true; }

}  // namespace zelvar::host
