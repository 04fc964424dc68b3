// Any text given as an address to open: refused with a reason, or a valid web address with a
// host.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "plugins/url_launcher/launch_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    const QUrl url = url_launcher::parseLaunchAddress(text);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (!url.isValid() || !web || url.host().isEmpty()) std::abort();
  } catch (const std::invalid_argument& refused) {
    if (*refused.what() == '\0') std::abort();
  }
  return 0;
}
