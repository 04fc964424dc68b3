#pragma once

#include <QLocale>
#include <QString>

namespace material {

// The toolkit's own texts. US English is built in and is what every locale gets: the
// toolkit ships no other translation.
struct MaterialLocalizations {
  QString viewLicensesButtonLabel;
  QString closeButtonLabel;
  QString backButtonLabel;
  QString licensesPageTitle;
  QString poweredByLine;
  QString licenseCount(int count) const;

  // A copy (of shared strings), so that binding it to a reference never dangles.
  static MaterialLocalizations of(const QLocale& locale);
};

}  // namespace material
