// icon_render ICON_SVG OUT_DIR NAME
// Writes the application icon made from the emblem: OUT_DIR/NAME.svg, the hicolor PNG sizes
// in OUT_DIR/hicolor/<n>x<n>/apps/NAME.png, a Windows OUT_DIR/NAME.ico and a macOS
// OUT_DIR/NAME.iconset for iconutil.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <cstdio>
#include <optional>

#include "emblem_svg.h"
#include "ico_writer.h"
#include "svg_raster.h"

namespace {

using icon_render::IcoImage;
using namespace Qt::StringLiterals;

constexpr int hicolorSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
constexpr int icoSizes[] = {16, 24, 32, 48, 64, 256};
// Size 16 gives files of 16 and 32 pixels, and size 512 goes up to 1024.
constexpr int iconsetSizes[] = {16, 32, 128, 256, 512};  // each also at @2x

// Returns the exit code, so that main can report and leave in one statement.
int fail(const QString& message) {
  std::fprintf(stderr, "icon_render: %s\n", qPrintable(message));
  return 1;
}

// A null image, which rasterizeSvg gives when the document does not render, ends up as nullopt
// just like a failed encoding.
std::optional<QByteArray> encodePng(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (image.isNull() || !image.save(&buffer, "PNG")) return std::nullopt;
  return png;
}

bool writeFile(const QString& path, const QByteArray& data, QString* error) {
  // Creates all missing parents, such as hicolor/16x16/apps, and also succeeds when the folder is
  // already there.
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    *error = QStringLiteral("cannot create the folder of %1").arg(path);
    return false;
  }
  // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed write
  // leaves an existing file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
    *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return fail(QStringLiteral("usage: icon_render ICON_SVG OUT_DIR NAME"));
  const QString iconPath = QString::fromLocal8Bit(argv[1]);
  const QDir outDir(QString::fromLocal8Bit(argv[2]));
  const QString name = QString::fromLocal8Bit(argv[3]);

  QFile icon(iconPath);
  if (!icon.open(QIODevice::ReadOnly))
    return fail(QStringLiteral("cannot read %1: %2 (run scripts/setup to install the icon package)")
                    .arg(iconPath, icon.errorString()));
  const icon_render::EmblemSvg emblem = icon_render::composeEmblemSvg(icon.readAll());
  if (!emblem.error.isEmpty()) return fail(QStringLiteral("%1: %2").arg(iconPath, emblem.error));

  // A trial at a small size finds an emblem that does not render before anything is written to the
  // output folder.
  if (icon_render::rasterizeSvg(emblem.svg, 16).isNull())
    return fail(QStringLiteral("the emblem made from %1 does not render").arg(iconPath));

  // Shared by the two lambdas below. png() reports a failure here and returns empty bytes; write()
  // then sees the message and writes nothing. This works within a single call because the
  // arguments of write() are evaluated before its body runs.
  QString error;
  const auto png = [&](int size) -> QByteArray {
    std::optional<QByteArray> data = encodePng(icon_render::rasterizeSvg(emblem.svg, size));
    if (!data) error = QStringLiteral("cannot encode a %1 px PNG").arg(size);
    return data.value_or(QByteArray());
  };
  const auto write = [&](const QString& relative, const QByteArray& data) {
    return error.isEmpty() && writeFile(outDir.filePath(relative), data, &error);
  };

  if (!write(name + ".svg"_L1, emblem.svg)) return fail(error);
  for (int size : hicolorSizes)
    if (!write(QStringLiteral("hicolor/%1x%1/apps/%2.png").arg(size).arg(name), png(size)))
      return fail(error);

  QList<IcoImage> ico;
  // A size that fails to encode still adds an entry, with empty data, but the error it leaves
  // behind makes the write below refuse the whole file.
  for (int size : icoSizes) ico.append({.size = size, .png = png(size)});
  if (!write(name + ".ico"_L1, icon_render::icoFromPngs(ico))) return fail(error);

  for (int size : iconsetSizes) {
    // Both %2 marks take the same number, so size 32 gives icon_32x32; the @2x file keeps that
    // name but holds 64 x 64 pixels.
    const QString base = QStringLiteral("%1.iconset/icon_%2x%2").arg(name).arg(size);
    if (!write(base + ".png"_L1, png(size)) || !write(base + "@2x.png"_L1, png(2 * size))) return fail(error);
  }
  return 0;
}
