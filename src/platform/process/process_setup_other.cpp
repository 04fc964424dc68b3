#include "platform/process/process_setup.h"

// macOS and Windows: their threads get a fixed default stack, and a failing stream is an error
// code there.

namespace process {

void prepare() {}

int onLargeEnoughStack(const std::function<int()>& body) { return body(); }

}  // namespace process
