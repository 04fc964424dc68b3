#pragma once

#include <QString>
#include <vector>

namespace material {

// One license text of a package; exactly one of text and error is non-empty.
struct LicenseNotice {
  QString text;
  QString error;
};

// A software package the application carries, with its license notices in index order.
struct LicensePackage {
  QString name;
  std::vector<LicenseNotice> notices;
};

// Reads the license notices that the build packed (cmake/LicenseNotices.cmake): an
// index.json under root, [{"name": ..., "licenses": ["file", ...]}], and the files it names.
// Pure and reentrant: callable from any thread. Bad input never throws, crashes or blocks:
// a notice that cannot be read becomes an error in place of its text, and a missing or
// malformed index becomes a single package that explains the error.
class LicenseRegistry {
 public:
  // Notices larger than this are refused rather than loaded whole.
  static constexpr qint64 kMaxNoticeBytes = qint64{8} * 1024 * 1024;

  static std::vector<LicensePackage> load(const QString& root = QStringLiteral(":/licenses"));
};

}  // namespace material
