/*
 * Draws, encodes and decodes small icons to pin down the stream form: what encode() writes comes
 * back as the same icon, and data that is cut, extended or inconsistent gives an empty optional.
 * Damage is made in two ways, by patching a good encoding at known offsets and by writing the
 * fields by hand through QDataStream with something wrong in them. The handwritten form has to
 * keep the decoder's layout, or its cases would be refused for the wrong reason; a sound icon at
 * the end guards against that.
 */
#include "material/vector/vector_icon.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QPainter>

#include <functional>
#include <vector>

namespace material {
namespace {

// A 10 × 10 icon: a black square over its left half, outlined in red.
VectorIcon halfSquare() {
  QPainterPath path;
  path.addRect(0, 0, 5, 10);
  // With no pen, only the 5 × 10 area itself is painted.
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
  // The icon is scaled by 2 into a target that starts at x = 20, so its black half covers x from
  // 20 to 30. Pixel 25 lies in it, 35 in the icon's empty half, and 15 outside the target.
  EXPECT_EQ(image.pixel(25, 10), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(35, 10), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(15, 10), qRgb(255, 255, 255));
}

TEST(VectorIcon, RefusesDamagedData) {
  const QByteArray good = halfSquare().encode();
  ASSERT_TRUE(VectorIcon::decode(good).has_value());
  // Cut anywhere, it is not an icon.
  for (qsizetype n = 0; n < good.size(); ++n) EXPECT_FALSE(VectorIcon::decode(good.left(n)).has_value()) << n;
  // One byte too many is refused as well: the data has to end where the last shape does.
  EXPECT_FALSE(VectorIcon::decode(good + "x").has_value());
  QByteArray wrongMagic = good;
  wrongMagic[0] = 'Q';
  EXPECT_FALSE(VectorIcon::decode(wrongMagic).has_value());
  // A shape count no icon has, as the stream's big-endian int after magic, version and size.
  QByteArray huge = good;
  // The count starts at byte 22, after 4 bytes of magic, 2 of version and two 8-byte doubles.
  // 0x7fffffff is the largest positive qint32, so a test for negative counts alone would let it
  // through.
  huge.replace(4 + 2 + 16, 4, QByteArray("\x7f\xff\xff\xff", 4));
  EXPECT_FALSE(VectorIcon::decode(huge).has_value());
}

// Every kind of path element, pen and brush the stream form can hold comes back byte for byte,
// so the checked reader reads what Qt's writer wrote.
TEST(VectorIcon, ReadsBackEveryPathPenAndBrushItWrites) {
  QPainterPath curves;
  curves.moveTo(1, 2);
  curves.cubicTo(3, 4, 5, 6, 7, 2);
  curves.lineTo(7, 2);  // kept though it goes nowhere
  curves.closeSubpath();
  curves.moveTo(8, 8);
  // Qt stores a quadratic curve as a cubic one, so the stream has no element type of its own for
  // it.
  curves.quadTo(9, 1, 2, 9);
  // Not the default rule, so a reader that drops it is noticed.
  curves.setFillRule(Qt::WindingFill);
  QPainterPath ring;
  ring.addEllipse(QRectF(2, 2, 6, 6));
  ring.addRect(0, 0, 0, 10);  // a degenerate rectangle's repeated points
  QLinearGradient linear(0, 0, 10, 10);
  // QColor is streamed as its colour model plus raw components, so the RGB, HSV and CMYK stops
  // each test a different model. HSL and extended RGB follow in the next two gradients.
  linear.setStops(
      {{0, Qt::red}, {0.5, QColor::fromHsv(120, 255, 200, 128)}, {1, QColor::fromCmykF(0, 1, 0, 0.2)}});
  linear.setSpread(QGradient::ReflectSpread);
  QRadialGradient radial(QPointF(5, 5), 4, QPointF(4, 4), 1);
  radial.setColorAt(0.25, QColor::fromHsl(300, 100, 100));
  radial.setCoordinateMode(QGradient::ObjectMode);
  QConicalGradient conical(QPointF(5, 5), 30);
  conical.setColorAt(1, QColor::fromRgbF(0.2f, 0.4f, 0.6f).toExtendedRgb());
  conical.setInterpolationMode(QGradient::ComponentInterpolation);
  QBrush turned(Qt::Dense4Pattern);
  turned.setColor(Qt::darkGreen);
  turned.setTransform(QTransform().rotate(30));
  // Width 1.5, dash offset 0.5 and miter limit 6 differ from QPen's defaults of 1, 0 and 2, so a
  // lost field shows in the comparison.
  QPen dashed(QBrush(linear), 1.5, Qt::CustomDashLine, Qt::RoundCap, Qt::SvgMiterJoin);
  dashed.setDashPattern({1, 2, 3, 4});
  dashed.setDashOffset(0.5);
  dashed.setMiterLimit(6);
  // A width of 0 has to be accepted, while a negative one is refused in the damaged cases further
  // down.
  QPen cosmetic(Qt::blue, 0, Qt::DashDotLine, Qt::FlatCap, Qt::MiterJoin);
  cosmetic.setCosmetic(true);
  // The 0.001 in the second shape is a perspective term, so the whole 3 × 3 matrix has to survive,
  // not just its affine part. The last shape has an empty path, which is valid too.
  const VectorIcon icon(
      QSizeF(10, 12),
      {{.path = curves, .transform = QTransform::fromScale(2, 3), .brush = linear, .pen = dashed},
       {.path = ring,
        .transform = QTransform(1, 0, 0.001, 0, 1, 0, 2, 3, 1),
        .brush = radial,
        .pen = cosmetic},
       {.path = ring, .transform = {}, .brush = conical, .pen = Qt::NoPen},
       {.path = curves, .transform = {}, .brush = turned, .pen = QPen(Qt::red)},
       {.path = {}, .transform = {}, .brush = Qt::NoBrush, .pen = QPen()}});
  const QByteArray data = icon.encode();
  const std::optional<VectorIcon> back = VectorIcon::decode(data);
  ASSERT_TRUE(back.has_value());
  // The byte comparison also covers the icon's size and the shapes' transforms, which the loop
  // below does not look at. Hex keeps a mismatch readable.
  EXPECT_EQ(back->encode().toHex(), data.toHex());
  // Has to stop the test on a mismatch, since the loop indexes both lists.
  ASSERT_EQ(back->shapes().size(), icon.shapes().size());
  for (qsizetype i = 0; i < icon.shapes().size(); ++i) {
    EXPECT_EQ(back->shapes()[i].path, icon.shapes()[i].path) << i;
    EXPECT_EQ(back->shapes()[i].brush, icon.shapes()[i].brush) << i;
    EXPECT_EQ(back->shapes()[i].pen, icon.shapes()[i].pen) << i;
  }
}

// Damaged icons as Qt's stream writes them: each claims what its bytes cannot hold or what no
// path, pen or brush can be. All are refused at once, without reading on or allocating.
TEST(VectorIcon, RefusesDamagedCountsAndValues) {
  using Write = std::function<void(QDataStream&)>;
  // Wraps one handwritten shape in a sound frame: magic, version 1, a 24 × 24 size and a shape
  // count of 1. The decoder therefore gets as far as the shape, where the damage is.
  const auto icon = [](const Write& shape) {
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // The layout of streamed Qt types depends on this version, so it is pinned rather than left to
    // the Qt in use.
    out.setVersion(QDataStream::Qt_6_4);
    out << quint32(0x5A564943) << quint16(1) << QSizeF(24, 24) << qint32(1);
    shape(out);
    return data;
  };
  // On an empty path lineTo() first adds a move to the origin, so this path has two elements.
  const QPainterPath line = [] {
    QPainterPath p;
    p.lineTo(1, 1);
    return p;
  }();
  // A shape is its path, transform, brush and pen, in that order. Path and transform form one part
  // here, so a case can swap any of the three parts for a damaged one.
  const Write path = [&](QDataStream& out) { out << line << QTransform(); };
  const Write brush = [](QDataStream& out) { out << QBrush(Qt::black); };
  const Write pen = [](QDataStream& out) { out << QPen(); };
  // Writes a path field by field: a truthful count, the elements with y = 0, the index where the
  // last subpath starts, the fill rule, then the transform. The types are QPainterPath's: 0 moves,
  // 1 draws a line, 2 begins a cubic curve and 3 carries its remaining points. A curve is thus 2,
  // 3, 3, and the list 0, 2, 3 is one point short.
  const auto elements = [](const std::vector<std::pair<qint32, double>>& list, qint32 start, qint32 rule) {
    return Write([=](QDataStream& out) {
      out << qint32(list.size());
      for (const auto& [type, x] : list) out << type << x << 0.0;
      out << start << rule << QTransform();
    });
  };
  // Style, cap and join share these 16 bits. 0x30 fills the cap bits and 0xc0 lies in the join
  // bits, and no Qt cap or join has those values; style 9 is past the last one, CustomDashLine,
  // which is 6.
  const auto penFlags = [](quint16 flags) {
    return Write([=](QDataStream& out) {
      out << flags << false << 1.0 << QBrush(Qt::black) << 2.0 << QList<qreal>{} << 0.0 << false;
    });
  };
  // With 100 stops or more only the count is written, so a claim of 0x7ffffff0 stops is followed
  // by nothing but the transform. Type 0 is linear and 1 radial, which is how a case contradicts
  // its brush style.
  const auto gradient = [](quint8 style, qint32 type, quint32 stops, double position) {
    return Write([=](QDataStream& out) {
      out << style << QColor(Qt::black) << type << qint32(0) << qint32(0) << qint32(0) << stops;
      if (stops < 100) out << position << QColor(Qt::red) << QPointF() << QPointF(1, 1);
      out << QTransform();
    });
  };
  // After the model and a full alpha, `second` is the first colour component. For HSV that is the
  // hue in hundredths of a degree, so 40000 means 400°, past the full circle of 36000.
  const auto color = [](qint8 colorSpec, quint16 second) {
    return Write([=](QDataStream& out) {
      out << quint8(Qt::SolidPattern) << colorSpec << quint16(0xffff) << second << quint16(0) << quint16(0)
          << quint16(0) << QTransform();
    });
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A case lists the writers that make up its shape. Most keep sound parts around the damaged one;
  // some break off right after a false count, so a reader that believed it would run past the end.
  const struct {
    const char* name;
    std::vector<Write> parts;
  } cases[] = {
      {"elements claimed, none there", {[](QDataStream& out) { out << qint32(0x7fffffff); }}},
      {"more elements than bytes",
       {[](QDataStream& out) { out << qint32(1000) << qint32(0) << 0.0 << 0.0 << qint32(0) << qint32(0); },
        brush, pen}},
      {"negative element count", {[](QDataStream& out) { out << qint32(-1); }}},
      {"unknown element type", {elements({{0, 0}, {7, 1}}, 0, 0), brush, pen}},
      {"path opened by a line", {elements({{1, 0}, {1, 1}}, 0, 0), brush, pen}},
      {"curve without its control points", {elements({{0, 0}, {2, 1}, {3, 2}}, 0, 0), brush, pen}},
      {"control point without a curve", {elements({{0, 0}, {3, 1}}, 0, 0), brush, pen}},
      {"subpath start outside the path", {elements({{0, 0}, {1, 1}}, 5, 0), brush, pen}},
      {"unknown fill rule", {elements({{0, 0}, {1, 1}}, 0, 9), brush, pen}},
      {"coordinate not a number", {elements({{0, 0}, {1, nan}}, 0, 0), brush, pen}},
      {"coordinate Qt would drop", {elements({{0, 0}, {1, 1e200}}, 0, 0), brush, pen}},
      {"transform not a number",
       {[&](QDataStream& out) { out << line << QTransform(nan, 0, 0, 1, 0, 0); }, brush, pen}},
      {"unknown colour model", {path, color(9, 0), pen}},
      {"hue past the circle", {path, color(QColor::Hsv, 40000), pen}},
      {"texture brush", {path, [](QDataStream& out) { out << quint8(Qt::TexturePattern) << QColor(); }, pen}},
      {"unknown brush style",
       {path, [](QDataStream& out) { out << quint8(20) << QColor() << QTransform(); }, pen}},
      {"gradient stops claimed, none there",
       {path, gradient(Qt::LinearGradientPattern, 0, 0x7ffffff0, 0), pen}},
      {"gradient of another type than its style", {path, gradient(Qt::LinearGradientPattern, 1, 1, 0), pen}},
      {"gradient stop outside 0 to 1", {path, gradient(Qt::LinearGradientPattern, 0, 1, 2), pen}},
      {"unknown pen style", {path, brush, penFlags(9)}},
      {"unknown cap", {path, brush, penFlags(Qt::SolidLine | 0x30)}},
      {"unknown join", {path, brush, penFlags(Qt::SolidLine | 0xc0)}},
      {"dashes claimed, none there",
       {path, brush,
        [](QDataStream& out) {
          // A list is streamed as its size and then its items; the data ends straight after this
          // size.
          out << quint16(Qt::CustomDashLine) << false << 1.0 << QBrush(Qt::black) << 2.0
              << quint32(0x7fffffff);
        }}},
      {"custom dashes of odd length",
       {path, brush,
        [](QDataStream& out) {
          // Dashes and gaps alternate, so the lengths must come in pairs. The count of 3 is
          // truthful here, and only its parity is wrong.
          out << quint16(Qt::CustomDashLine) << false << 1.0 << QBrush(Qt::black) << 2.0
              << QList<qreal>{1, 2, 3} << 0.0 << false;
        }}},
      {"negative pen width",
       {path, brush,
        [](QDataStream& out) {
          // The same fields as penFlags writes, with -1.0 in place of the width.
          out << quint16(Qt::SolidLine) << false << -1.0 << QBrush(Qt::black) << 2.0 << QList<qreal>{} << 0.0
              << false;
        }}},
  };
  for (const auto& c : cases) {
    const QByteArray data = icon([&](QDataStream& out) {
      for (const Write& part : c.parts) part(out);
    });
    EXPECT_FALSE(VectorIcon::decode(data).has_value()) << c.name;
  }
  // The same frame with sound parts is an icon, so each case above fails on its own fault.
  EXPECT_TRUE(VectorIcon::decode(icon([&](QDataStream& out) {
                path(out);
                brush(out);
                pen(out);
              })).has_value());
}

}  // namespace
}  // namespace material
