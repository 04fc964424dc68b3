/*
 * Turns a directory's index.json and the notice files it names into a list of packages with their
 * licence texts. load() reads the index and calls readPackage() for each entry; that passes each
 * file through readNotice() and then addNotice(), which splits it with DebianCopyright or keeps it
 * whole, and addLicense() merges equal texts. A bad file or entry does not stop the load: its
 * message goes into the package's errors or problems. A failed index gives a single entry that
 * carries the message.
 */
#include "licenses/license_registry.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtGlobal>

namespace licenses {

namespace {

constexpr qint64 maxIndexBytes = qint64{1024} * 1024;

struct ReadResult {
  QByteArray bytes;
  QString error;  // empty on success
};

// Refuses anything but a regular file first: opening a FIFO or device could block forever.
ReadResult readRegularFile(const QString& path, qint64 maxBytes) {
  const QFileInfo info(path);
  if (!info.exists()) {
    return {.error = QStringLiteral("not found")};
  }
  if (!info.isFile()) {
    return {.error = QStringLiteral("not a regular file")};
  }
  if (info.size() > maxBytes) {
    return {.error = QStringLiteral("too large (%1 bytes)").arg(info.size())};
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {.error = file.errorString()};
  }
  // One byte past the limit is asked for, so a file that grew after the size check is reported as
  // too large instead of being cut off unnoticed.
  QByteArray bytes = file.read(maxBytes + 1);
  if (bytes.size() > maxBytes) {
    return {.error = QStringLiteral("too large")};
  }
  // A failed read just returns fewer or no bytes; without this test it would pass for a short or
  // empty file.
  if (file.error() != QFileDevice::NoError) {
    return {.error = file.errorString()};
  }
  return {.bytes = std::move(bytes)};
}

// Index entries name files beside the index; anything that could reach elsewhere is refused.
bool isPlainFileName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

struct Notice {
  QString text;
  QString error;  // empty on success
};

Notice readNotice(const QString& root, const QString& fileName) {
  if (!isPlainFileName(fileName)) {
    return {.error = QStringLiteral("The index names an invalid license file \"%1\".").arg(fileName)};
  }
  const ReadResult read = readRegularFile(root + fileName, LicenseRegistry::maxNoticeBytes);
  if (!read.error.isEmpty()) {
    return {.error = QStringLiteral("The license text %1 could not be read: %2.").arg(fileName, read.error)};
  }
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // Naming the type QString makes the decoding run here: the decoder's call returns only a proxy,
  // and hasError() below needs the finished run. Stateless makes a sequence cut off at the end of
  // the file count as an error.
  QString text = decoder(read.bytes);
  if (decoder.hasError()) {
    return {.error = QStringLiteral("The license text %1 is not valid UTF-8 text.").arg(fileName)};
  }
  if (text.trimmed().isEmpty()) {
    return {.error = QStringLiteral("The license text %1 is empty.").arg(fileName)};
  }
  // addLicense() compares texts exactly and the pattern in addNotice() expects bare newlines, so a
  // CRLF copy must become the same as an LF one.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return {.text = std::move(text)};
}

// A free-form notice's own title line ("Apache License"), if it opens with one.
QString titleOf(const QString& text, const QString& fallback) {
  for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
    const QStringView title = line.trimmed();
    if (title.isEmpty()) continue;
    const bool named = title.contains(QLatin1String("license"), Qt::CaseInsensitive) ||
                       title.contains(QLatin1String("licence"), Qt::CaseInsensitive);
    // The first non-blank line alone decides: "Apache License" has 14 characters and becomes the
    // title, while a line without the word, or one over 60 characters, gives the fallback.
    return named && title.size() <= 60 ? title.toString() : fallback;
  }
  return fallback;
}

// Texts must match exactly to merge; the first entry then keeps its name and gains only the
// holders and file patterns it lacks. This also joins licences from different notice files of one
// package.
void addLicense(LicensePackage& package, LicenseText license) {
  for (LicenseText& known : package.licenses) {
    if (known.text == license.text) {
      for (const QString& c : license.copyrights)
        if (!known.copyrights.contains(c)) known.copyrights << c;
      for (const QString& f : license.files)
        if (!known.files.contains(f)) known.files << f;
      return;
    }
  }
  package.licenses.push_back(std::move(license));
}

void addNotice(LicensePackage& package, const QString& fileName, const QString& text) {
  if (DebianCopyright::isMachineReadable(text)) {
    DebianCopyright::Result parsed = DebianCopyright::parse(text);
    // A parse with a problem falls through to the free-form path below, so the text is still kept,
    // with the reason in problems.
    if (parsed.problem.isEmpty()) {
      for (LicenseText& license : parsed.licenses) addLicense(package, std::move(license));
      return;
    }
    const QString problem =
        QStringLiteral("%1 (%2) is shown whole: %3").arg(fileName, package.name, parsed.problem);
    qWarning("License notice %s", qUtf8Printable(problem));
    package.problems << problem;
  }
  // Only the blank lines around it go: a centred title keeps its indent.
  static const QRegularExpression blankLines(QStringLiteral("^(?:[ \\t]*\\n)+|\\s+$"));
  // The pattern has no multiline option, so it matches only at the start and end of the whole
  // text, and blank lines between paragraphs stay.
  addLicense(package, {.name = titleOf(text, package.name), .text = QString(text).remove(blankLines)});
}

LicensePackage readPackage(const QString& root, const QJsonValue& entry, qsizetype position) {
  const QString fallbackName = QStringLiteral("Package %1").arg(position + 1);
  if (!entry.isObject()) {
    return {.name = fallbackName,
            .errors = {QStringLiteral("The index entry of this package is not an object.")}};
  }
  const QJsonObject object = entry.toObject();
  LicensePackage package{.name = object.value(QLatin1String("name")).toString().trimmed()};
  if (package.name.isEmpty()) {
    package.name = fallbackName;
    package.errors << QStringLiteral("The index gives this package no name.");
  }
  const QJsonValue licenses = object.value(QLatin1String("licenses"));
  if (!licenses.isArray() || licenses.toArray().isEmpty()) {
    package.errors << QStringLiteral("The index lists no license texts for this package.");
    return package;
  }
  for (const QJsonValue file : licenses.toArray()) {
    if (!file.isString()) {
      package.errors << QStringLiteral("The index names a license file that is not a string.");
      continue;
    }
    const Notice notice = readNotice(root, file.toString());
    if (notice.error.isEmpty()) {
      addNotice(package, file.toString(), notice.text);
    } else {
      package.errors << notice.error;
    }
  }
  return package;
}

// The message travels as a package of its own, so a failed index shows up in the list load()
// returns; an empty list means the index was an empty array.
std::vector<LicensePackage> indexError(const QString& message) {
  return {{.name = QStringLiteral("License notices"), .errors = {message}}};
}

}  // namespace

std::vector<LicensePackage> LicenseRegistry::load(const QString& root) {
  const QString dir = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
  const QString indexPath = dir + QLatin1String("index.json");
  const ReadResult read = readRegularFile(indexPath, maxIndexBytes);
  if (!read.error.isEmpty()) {
    return indexError(
        QStringLiteral("The list of license notices %1 could not be read: %2.").arg(indexPath, read.error));
  }
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(read.bytes, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    return indexError(QStringLiteral("The list of license notices %1 is not valid JSON: %2 at offset %3.")
                          .arg(indexPath, parseError.errorString())
                          .arg(parseError.offset));
  }
  if (!document.isArray()) {
    return indexError(QStringLiteral("The list of license notices %1 is not a JSON array.").arg(indexPath));
  }
  const QJsonArray entries = document.array();
  std::vector<LicensePackage> packages;
  packages.reserve(static_cast<std::size_t>(entries.size()));
  // Each entry yields one package, faulty or not, so the result keeps the index's order and
  // length.
  for (qsizetype i = 0; i < entries.size(); ++i) {
    packages.push_back(readPackage(dir, entries.at(i), i));
  }
  return packages;
}

}  // namespace licenses
