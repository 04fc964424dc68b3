#include "ico_writer.h"

#include <QDataStream>
#include <QIODevice>

namespace icon_render {

QByteArray icoFromPngs(const QList<IcoImage>& images) {
  QByteArray ico;
  QDataStream out(&ico, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  // ICONDIR: reserved, type 1 (icon), number of entries.
  out << quint16(0) << quint16(1) << quint16(images.size());
  quint32 offset = 6 + 16 * quint32(images.size());
  for (const IcoImage& image : images) {
    // ICONDIRENTRY: width and height (0 means 256), colours, reserved, planes, bits per
    // pixel, data size and offset.
    const auto side = quint8(image.size >= 256 ? 0 : image.size);
    out << side << side << quint8(0) << quint8(0) << quint16(1) << quint16(32) << quint32(image.png.size())
        << offset;
    offset += quint32(image.png.size());
  }
  for (const IcoImage& image : images) out.writeRawData(image.png.constData(), int(image.png.size()));
  return ico;
}

}  // namespace icon_render
