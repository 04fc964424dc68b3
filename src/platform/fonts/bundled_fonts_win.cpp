#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QtDebug>

#include "platform/fonts/bundled_fonts.h"

namespace zelvar::host {

int registerBundledFonts(const QString& folder) {
  const QDir dir(folder);
  int registered = 0;
  for (const QString& name :
       dir.entryList({QStringLiteral("*.otf"), QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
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
