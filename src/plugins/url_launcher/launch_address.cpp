/*
 * Turns text into a QUrl through a chain of checks, stopping at the first rule broken with an
 * exception that quotes the text.
 */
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
  // "example.com/a" parses as a valid relative URL, so the validity check alone would let it
  // through.
  if (url.isRelative())
    throw refuse(QStringLiteral("the address is not absolute (it has no scheme such as https:)"));
  const QString scheme = url.scheme();  // QUrl keeps schemes in lower case
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
    throw refuse(QStringLiteral("only web addresses (http: or https:) are opened, not %1:").arg(scheme));
  // "https:a" passes every check above: it has a scheme and a path, but no host.
  if (url.host().isEmpty()) throw refuse(QStringLiteral("the web address has no host"));
  return url;
}

}  // namespace url_launcher
