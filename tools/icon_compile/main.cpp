// icon_compile SVG OUT
// Compiles an SVG icon into the path drawing the program draws at run time (VectorIcon's
// file form), so that nothing parses SVG when the program starts.
#include <QFile>
#include <QSaveFile>

#include <cstdio>

#include "svg_recorder.h"

namespace {

int fail(const QString& message) {
  std::fprintf(stderr, "icon_compile: %s\n", qPrintable(message));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail(QStringLiteral("usage: icon_compile SVG OUT"));
  const QString in = QString::fromLocal8Bit(argv[1]);
  const QString out = QString::fromLocal8Bit(argv[2]);
  QFile svg(in);
  if (!svg.open(QIODevice::ReadOnly))
    return fail(QStringLiteral("cannot read %1: %2 (run scripts/setup to install the icon package)")
                    .arg(in, svg.errorString()));
  const icon_compile::Recording recording = icon_compile::recordSvg(svg.readAll());
  if (!recording.error.isEmpty()) return fail(QStringLiteral("%1: %2").arg(in, recording.error));
  const QByteArray data = recording.icon.encode();
  QSaveFile file(out);
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
    return fail(QStringLiteral("cannot write %1: %2").arg(out, file.errorString()));
  return 0;
}
