#include "material/widgets/icon.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QResource>

#include "material/vector/vector_icon.h"

namespace material {

Icon::Icon(const Options& options, QWidget* parent) : QWidget(parent), options_(options) {
  setObjectName(options_.objectName);
  setFixedSize(options_.size, options_.size);
}

namespace {

// Read from the resource itself: a QFile reads through a buffered device, whose code sits in a
// 64 KiB block of Qt Core that nothing else at start touches (64 KiB more resident memory).
std::optional<VectorIcon> compiledIcon(const QString& name) {
  const QResource resource(QStringLiteral(":/material/icons/outlined/%1.vicon").arg(name));
  if (!resource.isValid()) return std::nullopt;
  return VectorIcon::decode(resource.uncompressedData());
}

}  // namespace

QPixmap Icon::render(const QString& name, int size, const QColor& color, qreal dpr) {
  const std::optional<VectorIcon> icon = compiledIcon(name);
  if (!icon) {
    qWarning("Material icon \"%s\" is not compiled into this build", qPrintable(name));
    return {};
  }
  if (size <= 0) return {};
  // A ratio from a broken scale setting (nan, 0, negative, huge) draws at a sane one.
  const qreal wanted = std::isfinite(dpr) && dpr > 0 ? size * dpr : size;
  const int device = std::clamp(qRound(std::min<qreal>(wanted, maxDeviceSize)), 1, maxDeviceSize);
  QImage image(device, device, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    icon->paint(painter, QRectF(0, 0, device, device));
    // Keep the icon's coverage, replace its colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
  }
  image.setDevicePixelRatio(qreal(device) / size);
  return QPixmap::fromImage(std::move(image));
}

void Icon::paintEvent(QPaintEvent*) {
  if (missing_) return;
  const qreal dpr = devicePixelRatioF();
  if (cache_.isNull() || !qFuzzyCompare(cacheRatio_, dpr)) {
    cache_ = render(options_.name, options_.size, options_.color, dpr);
    cacheRatio_ = dpr;
  }
  // Warned once in render; an icon the build did not embed stays blank.
  missing_ = cache_.isNull();
  if (missing_) return;
  QPainter(this).drawPixmap(0, 0, cache_);
}

}  // namespace material
