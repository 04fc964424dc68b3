#pragma once

#include <QByteArray>
#include <QImage>

namespace icon_render {

// Draws an SVG document into a transparent square image of size × size pixels, antialiased;
// a null image when the document does not render.
QImage rasterizeSvg(const QByteArray& svg, int size);

}  // namespace icon_render
