// Any bytes given to the icon decoder: refused, or an icon that writes back to something the
// decoder reads as the same icon, and that draws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QImage>
#include <QPainter>

#include "material/vector/vector_icon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::optional<material::VectorIcon> icon = material::VectorIcon::decode(bytes);
  if (!icon) return 0;
  const QByteArray written = icon->encode();
  const std::optional<material::VectorIcon> again = material::VectorIcon::decode(written);
  if (!again || again->encode() != written) std::abort();
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon->paint(painter, QRectF(0, 0, 16, 16));
  return 0;
}
