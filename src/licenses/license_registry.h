#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "licenses/debian_copyright.h"

namespace licenses {

// A software package the application carries, with each distinct licence text its notices hold.
struct LicensePackage {
  QString name;
  std::vector<LicenseText> licenses;
  QStringList errors;    // for the user: notices that could not be read at all
  QStringList problems;  // for the developer: notices shown whole because they would not parse
};

// Reads the license notices that the build packed (cmake/LicenseNotices.cmake): an
// index.json under root, [{"name": ..., "licenses": ["file", ...]}], and the files it names.
// Notices in the Debian copyright format are split into their licences; any other notice,
// or one in the format that will not parse, is one licence shown whole. Pure and reentrant:
// callable from any thread. Bad input never throws, crashes or blocks: a notice that cannot
// be read becomes an error, and a missing or malformed index becomes a single package that
// explains the error.
class LicenseRegistry {
 public:
  // Notices larger than this are refused rather than loaded whole.
  static constexpr qint64 maxNoticeBytes = qint64{8} * 1024 * 1024;

  static std::vector<LicensePackage> load(const QString& root = QStringLiteral(":/licenses"));
};

}  // namespace licenses
