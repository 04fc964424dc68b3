#include "material/vector/vector_icon.h"

#include <QDataStream>
#include <QIODevice>
#include <QPainter>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace material {

namespace {

constexpr quint32 magic = 0x5A564943;  // "ZVIC"
constexpr quint16 formatVersion = 1;
constexpr auto streamVersion = QDataStream::Qt_6_4;
// Far more than any icon needs; a larger count is damaged data.
constexpr qint32 maxShapes = 4096;

// Sizes in the stream of the records that repeat, so a count can be checked against the bytes
// left before anything is allocated for it.
constexpr qsizetype colorBytes = 1 + 5 * 2;
constexpr qsizetype elementBytes = 4 + 2 * 8;
constexpr qsizetype stopBytes = 8 + colorBytes;

// Reads the icon's stream form (QDataStream, Qt 6.4, big-endian, doubles) without trusting it:
// Qt's own readers believe declared counts and enum values, so a few damaged bytes cost
// minutes and gigabytes, or crash. Every count is bounded by the bytes left before it is used,
// every enum is checked, and every value is built through the public API, so what comes out
// is always a well-formed path, pen and brush. The first fault stops it.
class Reader {
 public:
  explicit Reader(const QByteArray& data) : data_(data) {}

  bool ok() const { return ok_; }
  bool atEnd() const { return pos_ == data_.size(); }
  qsizetype left() const { return data_.size() - pos_; }
  void fail() { ok_ = false; }

  template <typename T>
  T integer() {
    if (!take(sizeof(T))) return T{};
    return qFromBigEndian<T>(data_.constData() + pos_ - static_cast<qsizetype>(sizeof(T)));
  }

  // A finite double, or a fault.
  double real() {
    const auto bits = integer<quint64>();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) fail();
    return ok_ ? value : 0;
  }

  bool boolean() {
    const auto value = integer<quint8>();
    if (value > 1) fail();
    return value == 1;
  }

  // A container's element count, when `each` bytes apiece fit in what is left.
  qsizetype count(qsizetype each) {
    const auto n = integer<quint32>();
    if (!ok_ || n > static_cast<quint64>(left() / each)) {
      fail();
      return 0;
    }
    return static_cast<qsizetype>(n);
  }

  QPointF point() {
    const double x = real();
    const double y = real();
    return {x, y};
  }

  QTransform transform() {
    double m[9] = {};
    for (double& value : m) value = real();
    return {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]};
  }

  QColor color() {
    if (left() < colorBytes) {
      fail();
      return {};
    }
    const QByteArray bytes = data_.sliced(pos_, colorBytes);
    const auto colorSpec = static_cast<qint8>(integer<quint8>());
    quint16 values[5] = {};
    for (quint16& value : values) value = integer<quint16>();
    const bool hueSpec = colorSpec == QColor::Hsv || colorSpec == QColor::Hsl;
    if (colorSpec < QColor::Invalid || colorSpec > QColor::ExtendedRgb ||
        (hueSpec && values[1] >= 36000 && values[1] != USHRT_MAX)) {
      fail();
      return {};
    }
    if (colorSpec == QColor::ExtendedRgb) {
      // Half floats: an all-ones exponent is infinity or NaN.
      for (int i = 0; i < 4; ++i)
        if ((values[i] & 0x7c00) == 0x7c00) fail();
    }
    if (!ok_) return {};
    // A fixed-size record with a known colour model: Qt's reader can take it from here.
    QColor color;
    QDataStream in(bytes);
    in.setVersion(streamVersion);
    in >> color;
    return color;
  }

  QPainterPath path() {
    const auto n = integer<qint32>();
    if (!ok_ || n < 0 || n > left() / elementBytes) {
      fail();
      return {};
    }
    if (n == 0) return {};
    QPainterPath path;
    int curveData = 0;  // control points still owed to the last curve
    QPointF curve[3];
    for (qint32 i = 0; i < n && ok_; ++i) {
      const auto type = integer<qint32>();
      const QPointF p = point();
      // Qt drops coordinates this large with a warning, which would leave the path short.
      if (std::abs(p.x()) >= 1e128 || std::abs(p.y()) >= 1e128) fail();
      if (!ok_) break;
      // Each element is added at a point away from the last, so Qt drops none as redundant,
      // then put where the data has it.
      const QPointF away =
          (path.elementCount() ? QPointF(path.elementAt(path.elementCount() - 1)) : QPointF()) +
          QPointF(1, 1);
      switch (type) {
        case QPainterPath::MoveToElement:
          if (curveData || (i > 0 && path.elementAt(path.elementCount() - 1).isMoveTo())) fail();
          path.moveTo(p);
          break;
        case QPainterPath::LineToElement:
          if (curveData || i == 0) fail();
          path.lineTo(away);
          path.setElementPositionAt(path.elementCount() - 1, p.x(), p.y());
          break;
        case QPainterPath::CurveToElement:
          if (curveData || i == 0) fail();
          curve[0] = p;
          curveData = 2;
          break;
        case QPainterPath::CurveToDataElement:
          if (!curveData) {
            fail();
            break;
          }
          curve[3 - curveData] = p;
          if (--curveData == 0) {
            const int at = path.elementCount();
            path.cubicTo(away, away + QPointF(1, 1), away + QPointF(2, 2));
            for (int k = 0; k < 3; ++k) path.setElementPositionAt(at + k, curve[k].x(), curve[k].y());
          }
          break;
        default:
          fail();
      }
    }
    if (curveData) fail();
    const auto start = integer<qint32>();  // where the last subpath began: the path knows that itself
    const auto fillRule = integer<qint32>();
    if (start < 0 || start >= n || (fillRule != Qt::OddEvenFill && fillRule != Qt::WindingFill)) fail();
    if (!ok_) return {};
    path.setFillRule(static_cast<Qt::FillRule>(fillRule));
    return path;
  }

  QBrush brush() {
    const auto style = integer<quint8>();
    const QColor color = this->color();
    if (!ok_) return {};
    QBrush brush;
    if (style <= Qt::DiagCrossPattern) {
      brush = QBrush(color, static_cast<Qt::BrushStyle>(style));
    } else if (style <= Qt::ConicalGradientPattern) {
      brush = QBrush(gradient(static_cast<Qt::BrushStyle>(style)));
    } else {
      // Texture brushes carry an image: an icon of path drawing has none.
      fail();
    }
    const QTransform transform = this->transform();
    if (!ok_) return {};
    brush.setTransform(transform);
    return brush;
  }

  QPen pen() {
    const auto flags = integer<quint16>();
    const bool cosmetic = boolean();
    const double width = real();
    const QBrush brush = this->brush();
    const double miterLimit = real();
    QList<qreal> dashes(count(8));
    for (qreal& dash : dashes) {
      dash = real();
      if (dash < 0) fail();
    }
    const double dashOffset = real();
    boolean();  // whether the width was the default one, which Qt 6 no longer tells apart
    const int style = flags & int(Qt::MPenStyle);
    const int cap = flags & int(Qt::MPenCapStyle);
    const int join = flags & int(Qt::MPenJoinStyle);
    if ((flags & ~(int(Qt::MPenStyle) | int(Qt::MPenCapStyle) | int(Qt::MPenJoinStyle))) ||
        style > Qt::CustomDashLine || cap > Qt::RoundCap ||
        (join != Qt::MiterJoin && join != Qt::BevelJoin && join != Qt::RoundJoin &&
         join != Qt::SvgMiterJoin) ||
        width < 0 || (style == Qt::CustomDashLine && (dashes.isEmpty() || dashes.size() % 2)))
      fail();
    if (!ok_) return {};
    QPen pen(brush, width, static_cast<Qt::PenStyle>(style), static_cast<Qt::PenCapStyle>(cap),
             static_cast<Qt::PenJoinStyle>(join));
    pen.setMiterLimit(miterLimit);
    pen.setCosmetic(cosmetic);
    if (style == Qt::CustomDashLine) {
      pen.setDashPattern(dashes);
      pen.setDashOffset(dashOffset);
    }
    return pen;
  }

 private:
  bool take(std::size_t n) {
    if (!ok_ || left() < static_cast<qsizetype>(n)) {
      ok_ = false;
      return false;
    }
    pos_ += static_cast<qsizetype>(n);
    return true;
  }

  QGradient gradient(Qt::BrushStyle style) {
    const auto type = integer<qint32>();
    const auto spread = integer<qint32>();
    const auto mode = integer<qint32>();
    const auto interpolation = integer<qint32>();
    QGradientStops stops(count(stopBytes));
    qreal last = 0;
    for (QGradientStop& stop : stops) {
      stop.first = real();
      stop.second = color();
      // Qt keeps stops sorted, within 0 to 1.
      if (stop.first < last || stop.first > 1) fail();
      last = stop.first;
    }
    const int expected = style - Qt::LinearGradientPattern;
    if (type != expected || spread < QGradient::PadSpread || spread > QGradient::RepeatSpread ||
        mode < QGradient::LogicalMode || mode > QGradient::ObjectMode ||
        interpolation < QGradient::ColorInterpolation || interpolation > QGradient::ComponentInterpolation)
      fail();
    QGradient gradient;
    if (type == QGradient::LinearGradient) {
      const QPointF start = point();
      const QPointF end = point();
      gradient = QLinearGradient(start, end);
    } else if (type == QGradient::RadialGradient) {
      const QPointF center = point();
      const QPointF focal = point();
      const double radius = real();
      const double focalRadius = real();
      gradient = QRadialGradient(center, radius, focal, focalRadius);
    } else {
      const QPointF center = point();
      const double angle = real();
      gradient = QConicalGradient(center, angle);
    }
    if (!ok_) return QLinearGradient();
    gradient.setSpread(static_cast<QGradient::Spread>(spread));
    gradient.setCoordinateMode(static_cast<QGradient::CoordinateMode>(mode));
    gradient.setInterpolationMode(static_cast<QGradient::InterpolationMode>(interpolation));
    gradient.setStops(stops);
    return gradient;
  }

  const QByteArray& data_;
  qsizetype pos_ = 0;
  bool ok_ = true;
};

}  // namespace

void VectorIcon::paint(QPainter& painter, const QRectF& target) const {
  if (size_.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(target.topLeft());
  painter.scale(target.width() / size_.width(), target.height() / size_.height());
  const QTransform base = painter.transform();
  for (const Shape& shape : shapes_) {
    painter.setTransform(shape.transform * base);
    painter.setPen(shape.pen);
    painter.setBrush(shape.brush);
    painter.drawPath(shape.path);
  }
  painter.restore();
}

QByteArray VectorIcon::encode() const {
  QByteArray data;
  QDataStream out(&data, QIODevice::WriteOnly);
  out.setVersion(streamVersion);
  out << magic << formatVersion << size_ << static_cast<qint32>(shapes_.size());
  for (const Shape& shape : shapes_) out << shape.path << shape.transform << shape.brush << shape.pen;
  return data;
}

std::optional<VectorIcon> VectorIcon::decode(const QByteArray& data) {
  Reader in(data);
  const auto fileMagic = in.integer<quint32>();
  const auto version = in.integer<quint16>();
  const double width = in.real();
  const double height = in.real();
  const QSizeF size(width, height);
  const auto count = in.integer<qint32>();
  if (!in.ok() || fileMagic != magic || version != formatVersion || !size.isValid() || size.isEmpty() ||
      count < 0 || count > maxShapes)
    return std::nullopt;
  QList<Shape> shapes;
  for (qint32 i = 0; i < count && in.ok(); ++i) {
    Shape shape;
    shape.path = in.path();
    shape.transform = in.transform();
    shape.brush = in.brush();
    shape.pen = in.pen();
    shapes.append(std::move(shape));
  }
  if (!in.ok() || !in.atEnd()) return std::nullopt;
  return VectorIcon(size, std::move(shapes));
}

}  // namespace material
