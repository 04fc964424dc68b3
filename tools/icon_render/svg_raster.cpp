/*
 * Paints an SVG over the whole of a square image, so a document whose box is not square is
 * stretched; a size below 1 gives a null image.
 */
#include "svg_raster.h"

#include <QPainter>
#include <QSvgRenderer>

namespace icon_render {

QImage rasterizeSvg(const QByteArray& svg, int size) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid() || size <= 0) return {};
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, size, size));
  return image;
}

}  // namespace icon_render
