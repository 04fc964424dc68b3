#pragma once

#include <QByteArray>
#include <QList>

namespace icon_render {

// One square image of an icon, already encoded as PNG.
struct IcoImage {
  int size = 0;
  QByteArray png;
};

// A Windows .ico file holding the images as PNG entries (read by Windows Vista and later,
// and by the resource compiler as is). Sizes must be 1 to 256.
QByteArray icoFromPngs(const QList<IcoImage>& images);

}  // namespace icon_render
