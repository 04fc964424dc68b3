/*
 * Supplies the toolkit's fixed texts from one constant, and words the licence count.
 */
#include "material/about/material_localizations.h"

namespace material {

QString MaterialLocalizations::licenseCount(int count) const {
  // Only 1 takes the singular; 0 gives "0 licenses".
  return count == 1 ? QStringLiteral("1 license") : QStringLiteral("%1 licenses").arg(count);
}

MaterialLocalizations MaterialLocalizations::of(const QLocale&) {
  // Built once, at the first call, even if several threads make it together.
  static const MaterialLocalizations usEnglish{
      .viewLicensesButtonLabel = QStringLiteral("View licenses"),
      .closeButtonLabel = QStringLiteral("Close"),
      .backButtonLabel = QStringLiteral("Back"),
      .licensesPageTitle = QStringLiteral("Licenses"),
      .poweredByLine = QStringLiteral("Powered by Qt"),
  };
  return usEnglish;
}

}  // namespace material
