#include "material/vector/vector_icon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace material {
namespace {

// A 10 × 10 icon: a black square over its left half, outlined in red.
VectorIcon halfSquare() {
  QPainterPath path;
  path.addRect(0, 0, 5, 10);
  return VectorIcon(QSizeF(10, 10), {{.path = path, .transform = {}, .brush = Qt::black, .pen = Qt::NoPen}});
}

TEST(VectorIcon, FillsTheTargetItIsDrawnInto) {
  QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(Qt::blue);  // the painter's own state is put back afterwards
  halfSquare().paint(painter, QRectF(20, 0, 20, 20));
  EXPECT_EQ(painter.pen().color(), QColor(Qt::blue));
  painter.end();
  EXPECT_EQ(image.pixel(25, 10), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(35, 10), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(15, 10), qRgb(255, 255, 255));
}

TEST(VectorIcon, RefusesDamagedData) {
  const QByteArray good = halfSquare().encode();
  ASSERT_TRUE(VectorIcon::decode(good).has_value());
  // Cut anywhere, it is not an icon.
  for (qsizetype n = 0; n < good.size(); ++n) EXPECT_FALSE(VectorIcon::decode(good.left(n)).has_value()) << n;
  EXPECT_FALSE(VectorIcon::decode(good + "x").has_value());
  QByteArray wrongMagic = good;
  wrongMagic[0] = 'Q';
  EXPECT_FALSE(VectorIcon::decode(wrongMagic).has_value());
  // A shape count no icon has, as the stream's big-endian int after magic, version and size.
  QByteArray huge = good;
  huge.replace(4 + 2 + 16, 4, QByteArray("\x7f\xff\xff\xff", 4));
  EXPECT_FALSE(VectorIcon::decode(huge).has_value());
}

}  // namespace
}  // namespace material
