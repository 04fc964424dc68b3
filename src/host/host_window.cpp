#include "host_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QVBoxLayout>

namespace {

constexpr QSize initialSize{800, 600};
// Small enough for a half-screen tile, large enough that the card still reads.
constexpr QSize smallestSize{360, 420};

}  // namespace

HostWindow::HostWindow(QWidget* parent) : QWidget(parent) {
  setObjectName("hostWindow");
  resize(initialSize);
  setMinimumSize(smallestSize);
  const QIcon icon(QStringLiteral(":/host/app_icon.svg"));
  if (!icon.isNull()) setWindowIcon(icon);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void HostWindow::setContent(std::unique_ptr<QWidget> content) {
  delete content_;
  content_ = content.release();
  content_->installEventFilter(this);
  layout()->addWidget(content_);
  show();
}

void HostWindow::setApplicationLabel(const QString& label, const QColor& color) {
  setWindowTitle(label);
  QGuiApplication::setApplicationDisplayName(label);
  labelColor_ = color;
}

void HostWindow::setSystemOverlayStyle(const material::SystemOverlayStyle& style) { overlayStyle_ = style; }

bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
  if (!frameSeen_ && watched == content_ && event->type() == QEvent::Paint) {
    frameSeen_ = true;
    // Children paint after their parent and the frame is flushed after that: report once
    // this round of painting is over.
    QMetaObject::invokeMethod(this, &HostWindow::firstFrameDrawn, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}
