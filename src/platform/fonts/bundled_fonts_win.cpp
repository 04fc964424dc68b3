#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QtDebug>

#include "platform/fonts/bundled_fonts.h"

namespace zelvar::host {

int registerBundledFonts(const QString& folder) {
  const QDir dir(folder);
  int registered = 0;
  // The suffixes compared here: name filters would compile a regular expression, 2 to 3 ms of
  // the start under Wine.
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
    if (!name.endsWith(u".otf", Qt::CaseInsensitive) && !name.endsWith(u".ttf", Qt::CaseInsensitive))
      continue;
    const QString path = dir.filePath(name);
    QFile file(path);
    // From memory, not by file name: Qt then takes each face's weight from the font itself,
    // where by name it would ask the system's font enumeration, which may report its own.
    if (!file.open(QIODevice::ReadOnly) || QFontDatabase::addApplicationFontFromData(file.readAll()) < 0) {
      qWarning().noquote() << "Could not load the font" << QDir::toNativeSeparators(path);
      continue;
    }
    ++registered;
  }
  if (registered == 0) {
    qWarning().noquote() << "No fonts found in" << QDir::toNativeSeparators(folder)
                         << "; the texts fall back to the system's font";
  }
  return registered;
}

}  // namespace zelvar::host
