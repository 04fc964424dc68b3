#pragma once

#include <QString>

namespace zelvar::host {

// Makes the typefaces shipped with the program available to it alone. On Windows the bundle
// carries its Sora faces (with their weight classes mended) in a folder beside the executable,
// and each one is registered for this process; elsewhere the system provides the font and this
// does nothing. Returns how many faces were registered; a face that cannot be read is named in
// one line on stderr and left out. Call on the UI thread once the application object exists,
// before any text is laid out.
int registerBundledFonts(const QString& folder);

}  // namespace zelvar::host
