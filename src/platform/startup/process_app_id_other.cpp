#include "platform/startup/process_app_id.h"

// Linux and macOS: the desktop file name and the bundle id name the application.

namespace zelvar::host {

void declareProcessAppId(const QString& id) { Q_UNUSED(id); }

}  // namespace zelvar::host
