/*
 * Builds a new SVG document with a rounded tile and, in a group above it, a copy of the icon's
 * elements. composeEmblemSvg reads up to the root element, works out scale and offset from its
 * box, writes the tile, and then carries on with the same reader, so the copy starts right after
 * the root's start tag. Broken XML may show up only during that copy, so the half-written result
 * is given up if the reader ends with an error.
 */
#include "emblem_svg.h"

#include <algorithm>
#include <optional>

#include <QRectF>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace icon_render {

using namespace Qt::StringLiterals;

namespace {

EmblemSvg failure(const QString& why) { return {.svg = {}, .error = why}; }

// Ten significant digits hide floating-point noise, so 0.1 + 0.2 is written as 0.3.
QString number(double v) { return QString::number(v, 'g', 10); }

// The icon's user-space box: its viewBox, else its width and height.
std::optional<QRectF> iconBox(const QXmlStreamAttributes& attrs) {
  // Spaces and commas both separate, so "0 -960 960 960" and "0,-960,960,960" give the same four
  // parts.
  const QStringList parts =
      attrs.value("viewBox"_L1).toString().split(QRegularExpression(u"[\\s,]+"_s), Qt::SkipEmptyParts);
  if (parts.size() == 4) {
    bool ok[4];
    const QRectF box(parts[0].toDouble(&ok[0]), parts[1].toDouble(&ok[1]), parts[2].toDouble(&ok[2]),
                     parts[3].toDouble(&ok[3]));
    if (ok[0] && ok[1] && ok[2] && ok[3] && box.width() > 0 && box.height() > 0) return box;
    // Four parts that do not form a usable box end the search. Any other number of parts, as when
    // the attribute is absent, falls through to width and height.
    return std::nullopt;
  }
  bool okW = false, okH = false;
  const double w = attrs.value("width"_L1).toDouble(&okW);
  const double h = attrs.value("height"_L1).toDouble(&okH);
  if (okW && okH && w > 0 && h > 0) return QRectF(0, 0, w, h);
  return std::nullopt;
}

}  // namespace

EmblemSvg composeEmblemSvg(const QByteArray& iconSvg, const EmblemLook& look) {
  QXmlStreamReader in(iconSvg);
  while (!in.atEnd() && !in.isStartElement()) in.readNext();
  if (in.hasError() || !in.isStartElement())
    return failure(u"the icon is not an XML document: %1"_s.arg(in.errorString()));
  if (in.name() != "svg"_L1) return failure(u"the icon's root element is <%1>, not <svg>"_s.arg(in.name()));
  const std::optional<QRectF> box = iconBox(in.attributes());
  if (!box) return failure(u"the icon has no usable viewBox or size"_s);

  // The longer side is scaled to glyphSize, which keeps the proportions. With the default look and
  // the viewBox "0 -960 960 960", scale is 50 / 960, dx is (90 - 50) / 2 = 20 and dy is 20 + 50 =
  // 70. The icon's top edge at -960 then lands on -50 + 70 = 20 and its bottom edge at 0 on 70,
  // centred on the 90 unit tile.
  const double scale = look.glyphSize / std::max(box->width(), box->height());
  const double dx = (look.tileSize - box->width() * scale) / 2 - box->x() * scale;
  const double dy = (look.tileSize - box->height() * scale) / 2 - box->y() * scale;
  const double inset = look.outlineWidth / 2;

  EmblemSvg result;
  QXmlStreamWriter out(&result.svg);
  out.setAutoFormatting(true);
  out.writeStartDocument();
  out.writeDefaultNamespace(u"http://www.w3.org/2000/svg"_s);
  out.writeStartElement(u"svg"_s);
  out.writeAttribute(u"width"_s, number(look.tileSize));
  out.writeAttribute(u"height"_s, number(look.tileSize));
  out.writeAttribute(u"viewBox"_s, u"0 0 %1 %1"_s.arg(number(look.tileSize)));

  // The outline is stroked on a rectangle inset by half its width, so it lies inside the edge.
  out.writeEmptyElement(u"rect"_s);
  out.writeAttribute(u"x"_s, number(inset));
  out.writeAttribute(u"y"_s, number(inset));
  out.writeAttribute(u"width"_s, number(look.tileSize - look.outlineWidth));
  out.writeAttribute(u"height"_s, number(look.tileSize - look.outlineWidth));
  // The radius shrinks with the inset so that the stroke's outer edge keeps cornerRadius: by
  // default the rectangle's radius is 19.5 and half of the 1 unit stroke adds the rest.
  out.writeAttribute(u"rx"_s, number(look.cornerRadius - inset));
  out.writeAttribute(u"ry"_s, number(look.cornerRadius - inset));
  out.writeAttribute(u"fill"_s, look.tile.name());
  out.writeAttribute(u"stroke"_s, look.outline.name());
  out.writeAttribute(u"stroke-width"_s, number(look.outlineWidth));

  out.writeStartElement(u"g"_s);
  // Copied elements inherit this fill unless they set their own. In the transform the scale
  // applies first, so dx and dy are in tile units.
  out.writeAttribute(u"fill"_s, look.glyph.name());
  out.writeAttribute(u"transform"_s,
                     u"translate(%1 %2) scale(%3)"_s.arg(number(dx), number(dy), number(scale)));
  // The number of copied elements still open; the icon's root is not counted, so an end tag at
  // depth 0 must be the root's.
  int depth = 0;
  int copied = 0;
  while (!in.atEnd()) {
    in.readNext();
    if (in.isStartElement()) {
      ++depth;
      ++copied;
      out.writeStartElement(in.name().toString());
      // Attributes in a namespace are left out, since only local names are written and the output
      // declares no prefixes for them.
      for (const QXmlStreamAttribute& a : in.attributes())
        if (a.namespaceUri().isEmpty()) out.writeAttribute(a.name().toString(), a.value().toString());
    } else if (in.isEndElement()) {
      if (depth == 0) break;  // the icon's </svg>
      --depth;
      out.writeEndElement();
    } else if (in.isCharacters() && !in.isWhitespace() && depth > 0) {
      // Text is kept only inside a copied element. Pure whitespace is dropped, as the writer does
      // its own indenting.
      out.writeCharacters(in.text().toString());
    }
  }
  if (in.hasError()) return failure(u"the icon is not well-formed XML: %1"_s.arg(in.errorString()));
  if (copied == 0) return failure(u"the icon draws nothing"_s);
  out.writeEndElement();  // g
  out.writeEndElement();  // svg
  out.writeEndDocument();
  return result;
}

}  // namespace icon_render
