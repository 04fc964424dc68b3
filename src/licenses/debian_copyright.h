#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace licenses {

// One licence text of a package: its short name, what it covers and the text itself.
struct LicenseText {
  QString name;            // short name, such as "BSD-3-clause"; the title for a free-form notice
  QStringList copyrights;  // holders, merged from every paragraph that names it
  QStringList files;       // file patterns, likewise
  QString text;
};

// Reads notices in the Debian machine-readable copyright format 1.0 into one entry per
// distinct licence text. Pure and reentrant: callable from any thread.
class DebianCopyright {
 public:
  struct Result {
    std::vector<LicenseText> licenses;  // empty when problem is set
    QString problem;                    // why the notice could not be read, for the developer
  };

  // Whether the notice is written in the format at all, rather than as free prose.
  static bool isMachineReadable(const QString& notice);
  // The licences of a notice in the format, in the order the notice first names them.
  static Result parse(const QString& notice);
  // The licences an expression such as "LGPL-3 or GPL-2, and GPL-3 with Qt-1.0 exception"
  // is made of, each with its exception.
  static QStringList licenseNames(const QString& expression);
};

}  // namespace licenses
