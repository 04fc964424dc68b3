#pragma once

#include <QByteArray>
#include <QString>

#include "material/vector/vector_icon.h"

namespace icon_compile {

// The recorded icon, or why the SVG could not be compiled.
struct Recording {
  material::VectorIcon icon;
  QString error;
};

// Draws the SVG document with QtSvg's renderer onto a paint device that keeps every path it
// is given, with the pen, brush and transform it was drawn with: the same geometry QtSvg
// would rasterise, as data. Only solid fills and strokes at full opacity are supported.
Recording recordSvg(const QByteArray& svg);

}  // namespace icon_compile
