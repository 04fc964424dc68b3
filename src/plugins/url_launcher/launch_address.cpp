#include "plugins/url_launcher/launch_address.h"

#include <stdexcept>

namespace url_launcher {

QUrl parseLaunchAddress(const QString& text) {
  const auto refuse = [&text](const QString& reason) {
    return std::invalid_argument(QStringLiteral("Cannot open \"%1\": %2").arg(text, reason).toStdString());
  };
  if (text.isEmpty()) throw refuse(QStringLiteral("the address is empty"));
  QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) throw refuse(QStringLiteral("not a valid address (%1)").arg(url.errorString()));
  if (url.isRelative())
    throw refuse(QStringLiteral("the address is not absolute (it has no scheme such as https:)"));
  return url;
}

}  // namespace url_launcher
