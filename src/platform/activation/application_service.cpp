#include "platform/activation/application_service.h"

#include "platform/activation/token_check.h"

namespace zelvar::host {

void ApplicationService::Activate(const QVariantMap& platformData) {
  // Any program on the bus may call: what it hands over is used only when it could be a token.
  QString token;
  for (const QString& key : {QStringLiteral("activation-token"), QStringLiteral("desktop-startup-id")}) {
    const QVariant value = platformData.value(key);
    if (value.typeId() == QMetaType::QString && desktop::isUsableToken(value.toString().toUtf8())) {
      token = value.toString();
      break;
    }
  }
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
