#include "material/vector/vector_icon.h"

#include <QDataStream>
#include <QIODevice>
#include <QPainter>

namespace material {

namespace {

constexpr quint32 magic = 0x5A564943;  // "ZVIC"
constexpr quint16 formatVersion = 1;
constexpr auto streamVersion = QDataStream::Qt_6_4;
// Far more than any icon needs; a larger count is damaged data.
constexpr qint32 maxShapes = 4096;

}  // namespace

void VectorIcon::paint(QPainter& painter, const QRectF& target) const {
  if (size_.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(target.topLeft());
  painter.scale(target.width() / size_.width(), target.height() / size_.height());
  const QTransform base = painter.transform();
  for (const Shape& shape : shapes_) {
    painter.setTransform(shape.transform * base);
    painter.setPen(shape.pen);
    painter.setBrush(shape.brush);
    painter.drawPath(shape.path);
  }
  painter.restore();
}

QByteArray VectorIcon::encode() const {
  QByteArray data;
  QDataStream out(&data, QIODevice::WriteOnly);
  out.setVersion(streamVersion);
  out << magic << formatVersion << size_ << static_cast<qint32>(shapes_.size());
  for (const Shape& shape : shapes_) out << shape.path << shape.transform << shape.brush << shape.pen;
  return data;
}

std::optional<VectorIcon> VectorIcon::decode(const QByteArray& data) {
  QDataStream in(data);
  in.setVersion(streamVersion);
  quint32 fileMagic = 0;
  quint16 version = 0;
  QSizeF size;
  qint32 count = 0;
  in >> fileMagic >> version >> size >> count;
  if (in.status() != QDataStream::Ok || fileMagic != magic || version != formatVersion || !size.isValid() ||
      size.isEmpty() || count < 0 || count > maxShapes)
    return std::nullopt;
  QList<Shape> shapes;
  shapes.reserve(count);
  for (qint32 i = 0; i < count; ++i) {
    Shape shape;
    in >> shape.path >> shape.transform >> shape.brush >> shape.pen;
    if (in.status() != QDataStream::Ok) return std::nullopt;
    shapes.append(std::move(shape));
  }
  if (!in.atEnd()) return std::nullopt;
  return VectorIcon(size, std::move(shapes));
}

}  // namespace material
