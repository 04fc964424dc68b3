#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

namespace icon_render {

// How the emblem is drawn: the home card's tile with the icon centred on it, in SVG units.
struct EmblemLook {
  double tileSize = 90;
  double cornerRadius = 20;
  double outlineWidth = 1;
  double glyphSize = 50;
  QColor tile = QColor(0xF2, 0xF6, 0xFE);
  QColor outline = QColor(0xD6, 0xE2, 0xF0);
  QColor glyph = QColor(0x0B, 0x63, 0xF6);
};

// The composed SVG document, or why the icon could not be used.
struct EmblemSvg {
  QByteArray svg;
  QString error;
};

// Places the icon's drawing (the children of its root <svg>) on the tile, scaled from its
// viewBox to glyphSize and filled with the glyph colour.
EmblemSvg composeEmblemSvg(const QByteArray& iconSvg, const EmblemLook& look = {});

}  // namespace icon_render
