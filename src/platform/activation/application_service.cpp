#include "platform/activation/application_service.h"

namespace zelvar::host {

void ApplicationService::Activate(const QVariantMap& platformData) {
  QString token = platformData.value(QStringLiteral("activation-token")).toString();
  if (token.isEmpty()) token = platformData.value(QStringLiteral("desktop-startup-id")).toString();
  emit activationRequested(token);
}

void ApplicationService::Open(const QStringList& uris, const QVariantMap& platformData) {
  Q_UNUSED(uris);  // the program opens nothing it is given
  Activate(platformData);
}

void ApplicationService::ActivateAction(const QString& name, const QVariantList& parameter,
                                        const QVariantMap& platformData) {
  Q_UNUSED(name);
  Q_UNUSED(parameter);
  Activate(platformData);
}

}  // namespace zelvar::host
