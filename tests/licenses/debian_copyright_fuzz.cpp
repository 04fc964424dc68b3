// Any text given to the copyright reader: read into distinct licence texts, or refused with a
// reason, never both and never neither.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QSet>

#include "licenses/debian_copyright.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString notice = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  licenses::DebianCopyright::isMachineReadable(notice);
  licenses::DebianCopyright::licenseNames(notice);
  const licenses::DebianCopyright::Result result = licenses::DebianCopyright::parse(notice);
  if (result.problem.isEmpty() == result.licenses.empty()) std::abort();
  QSet<QString> texts;
  for (const licenses::LicenseText& license : result.licenses) {
    if (license.text.isEmpty() || license.name.isEmpty() || texts.contains(license.text)) std::abort();
    texts.insert(license.text);
  }
  return 0;
}
