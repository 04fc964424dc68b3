#include "platform/activation/single_instance.h"

namespace zelvar::host {

// macOS: every start runs on its own, and the system itself keeps one copy of a bundle running.
struct SingleInstance::Claim {};

SingleInstance::SingleInstance() = default;
SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::settle() { return Role::alone; }

}  // namespace zelvar::host
