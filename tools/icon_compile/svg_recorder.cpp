/*
 * Turns an SVG into a VectorIcon by letting QtSvg paint it onto a device whose engine stores paths
 * instead of making pixels. QPainter reports state changes through updateState and shapes through
 * the draw methods, and the engine joins each path with the state last reported. Painting goes on
 * after a refusal; recordSvg looks at the error once the painter is done and before it takes the
 * shapes, so one unsupported item rejects the whole icon.
 */
#include "svg_recorder.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QSvgRenderer>

namespace icon_compile {

using namespace Qt::StringLiterals;

namespace {

// A paint engine that draws nothing and keeps the paths, refusing what it cannot keep.
class RecordingEngine final : public QPaintEngine {
 public:
  // Claiming every feature makes QPainter hand over paths with their transform, pen and brush as
  // state, instead of emulating what the engine lacks.
  RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }

  // Only the parts flagged as dirty are read; the others keep their values from earlier calls,
  // which drawPath relies on. Any change to the clip is refused, whatever the new clip is.
  void updateState(const QPaintEngineState& changed) override {
    if (changed.state() & DirtyTransform) transform_ = changed.transform();
    if (changed.state() & DirtyPen) pen_ = changed.pen();
    if (changed.state() & DirtyBrush) brush_ = changed.brush();
    if (changed.state() & DirtyOpacity) opacity_ = changed.opacity();
    if (changed.state() & DirtyCompositionMode) composition_ = changed.compositionMode();
    if (changed.state() & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled))
      refuse(u"clipping is not supported"_s);
  }

  void drawPath(const QPainterPath& path) override {
    if (opacity_ != 1.0) return refuse(u"opacity is not supported"_s);
    if (composition_ != QPainter::CompositionMode_SourceOver)
      return refuse(u"blend modes are not supported"_s);
    const bool solidBrush = brush_.style() == Qt::SolidPattern || brush_.style() == Qt::NoBrush;
    // With NoPen nothing is stroked, so the pen's brush does not matter. Otherwise a gradient
    // stroke is refused just like a gradient fill.
    const bool solidPen = pen_.style() == Qt::NoPen || pen_.brush().style() == Qt::SolidPattern;
    if (!solidBrush || !solidPen)
      return refuse(u"only solid colours are supported, not gradients or patterns"_s);
    // Comes after the checks, so even an empty path can cause a refusal; one that passes them is
    // dropped and does not count as a shape.
    if (path.isEmpty()) return;
    shapes_.append({.path = path, .transform = transform_, .brush = brush_, .pen = pen_});
  }

  // Builds a path and leaves the checks and the storing to drawPath. Three points give a moveTo
  // and two lineTo calls; closeSubpath then adds the edge back to the first point, except for a
  // polyline.
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    QPainterPath path;
    path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    if (count > 0) path.moveTo(points[0]);
    for (int i = 1; i < count; ++i) path.lineTo(points[i]);
    if (mode == PolylineMode) {
      // An open line is stroked only.
      const QBrush brush = std::exchange(brush_, Qt::NoBrush);
      drawPath(path);
      // The brush has to be put back, because updateState sends it again only when it changes; the
      // next filled shape would otherwise be recorded without a fill.
      brush_ = brush;
      return;
    }
    path.closeSubpath();
    drawPath(path);
  }

  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {
    refuse(u"embedded images are not supported"_s);
  }
  void drawTextItem(const QPointF&, const QTextItem&) override { refuse(u"text is not supported"_s); }

  QList<material::VectorIcon::Shape> shapes_;
  QString error_;

 private:
  // The first reason is kept, so later refusals do not hide what went wrong first.
  void refuse(const QString& why) {
    if (error_.isEmpty()) error_ = why;
  }

  QTransform transform_;
  QPen pen_;
  QBrush brush_;
  qreal opacity_ = 1.0;
  QPainter::CompositionMode composition_ = QPainter::CompositionMode_SourceOver;
};

// A device of the icon's size in user units, at 96 dpi, backed by the recording engine.
class RecordingDevice final : public QPaintDevice {
 public:
  explicit RecordingDevice(QSize size) : size_(size) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  RecordingEngine& engine() { return engine_; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return INT_MAX;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        // Qt reads this metric as the ratio multiplied by this scale, so the value stands for a
        // ratio of 1.0.
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  QSize size_;
  // Mutable because paintEngine() is const but has to return a pointer through which the painter
  // changes the engine.
  mutable RecordingEngine engine_;
};

}  // namespace

Recording recordSvg(const QByteArray& svg) {
  QSvgRenderer renderer;
  if (!renderer.load(svg) || !renderer.isValid()) return {.icon = {}, .error = u"not a valid SVG document"_s};
  if (renderer.animated()) return {.icon = {}, .error = u"animated SVG is not supported"_s};
  const QRectF box = renderer.viewBoxF();
  if (box.isEmpty()) return {.icon = {}, .error = u"the document has no usable viewBox or size"_s};

  // Drawn into its own box, so the recorded transforms are in the icon's units.
  RecordingDevice device(box.size().toSize().expandedTo(QSize(1, 1)));
  {
    // The inner block ends the painter before the engine's results are read and while the device
    // still exists.
    QPainter painter(&device);
    // The target is the exact box size, not the device's, which is rounded and at least 1: a box
    // of 0.4 by 24 gets a device of 1 by 24, yet its shapes are not rescaled.
    renderer.render(&painter, QRectF(QPointF(0, 0), box.size()));
  }
  RecordingEngine& engine = device.engine();
  if (!engine.error_.isEmpty()) return {.icon = {}, .error = engine.error_};
  if (engine.shapes_.isEmpty()) return {.icon = {}, .error = u"the document draws nothing"_s};
  return {.icon = material::VectorIcon(box.size(), std::move(engine.shapes_)), .error = {}};
}

}  // namespace icon_compile
