#include "platform/startup/backing_store_prefault.h"

// macOS and Windows: the backing store is left to the first paint.

namespace zelvar::host {

BackingStorePrefault::~BackingStorePrefault() = default;

void BackingStorePrefault::start(QWidget& window) { static_cast<void>(window); }

void BackingStorePrefault::finish() {}

}  // namespace zelvar::host
