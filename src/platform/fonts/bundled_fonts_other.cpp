#include "platform/fonts/bundled_fonts.h"

// Linux and macOS: the system's font configuration provides Sora.

namespace zelvar::host {

int registerBundledFonts(const QString& folder) {
  Q_UNUSED(folder);
  return 0;
}

}  // namespace zelvar::host
