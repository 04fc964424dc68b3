#include "host/single_instance.h"

namespace zelvar::host {

// No session bus here; the system itself keeps one copy of a bundle running.
struct SingleInstance::Claim {};

SingleInstance::SingleInstance() = default;
SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::settle() { return Role::alone; }

void SingleInstance::Activate(const QVariantMap& platformData) {
  Q_UNUSED(platformData);
  emit activationRequested({});
}

void SingleInstance::Open(const QStringList& uris, const QVariantMap& platformData) {
  Q_UNUSED(uris);
  Activate(platformData);
}

void SingleInstance::ActivateAction(const QString& name, const QVariantList& parameter,
                                    const QVariantMap& platformData) {
  Q_UNUSED(name);
  Q_UNUSED(parameter);
  Activate(platformData);
}

}  // namespace zelvar::host
