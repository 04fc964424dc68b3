/*
 * Packs three PNG images into one .ico file and reads them back, checking their number, order,
 * size and centre colour.
 */
#include "ico_writer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace icon_render {
namespace {

// Encodes a square of a single colour; ARGB32 keeps its alpha.
QByteArray png(int size, QRgb colour) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return data;
}

// Read back with Qt's own .ico decoder, which knows the PNG entries and the 0-means-256 size.
TEST(IcoWriter, WritesEveryImageReadableInOrder) {
  // The middle image is half transparent, so a lost alpha channel would show in its centre pixel.
  const QList<IcoImage> images = {
      {.size = 16, .png = png(16, 0xFF0B63F6)},
      {.size = 48, .png = png(48, 0x800000FF)},
      {.size = 256, .png = png(256, 0xFFF2F6FE)},
  };
  QByteArray ico = icoFromPngs(images);
  QBuffer buffer(&ico);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
  ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
  ASSERT_EQ(reader.imageCount(), 3);
  const QRgb colours[] = {0xFF0B63F6, 0x800000FF, 0xFFF2F6FE};
  for (int i = 0; i < 3; ++i) {
    // Index i has to give the i-th image of the list, which is what ties the file's order to the
    // input's.
    ASSERT_TRUE(reader.jumpToImage(i));
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull()) << "image " << i << ": " << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(images[i].size, images[i].size));
    EXPECT_EQ(image.pixel(images[i].size / 2, images[i].size / 2), colours[i]) << "image " << i;
  }
}

}  // namespace
}  // namespace icon_render
