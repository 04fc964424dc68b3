#include "host_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

constexpr QSize initialSize{800, 600};
// Small enough for a half-screen tile, large enough that the card still reads.
constexpr QSize smallestSize{360, 420};

// The emblem at the sizes window managers ask for. Drawn with QtSvg's renderer, which the
// program links anyway, rather than through the SVG icon-engine plug-in that QIcon would load.
QIcon appIcon() {
  QSvgRenderer svg(QStringLiteral(":/host/app_icon.svg"));
  QIcon icon;
  if (!svg.isValid()) return icon;
  for (const int size : {32, 128}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    svg.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

HostWindow::HostWindow(QWidget* parent) : QWidget(parent) {
  setObjectName("hostWindow");
  resize(initialSize);
  setMinimumSize(smallestSize);
  setWindowIcon(appIcon());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  createShortcuts();
}

// Every desktop program's two shortcuts, on the window rather than on any page, so that they
// work the same over the home screen, the dialog and the licence page.
void HostWindow::createShortcuts() {
  auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this, [] { QCoreApplication::quit(); });
  quit->setObjectName("quitShortcut");
  auto* close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this, [this] { this->close(); });
  close->setObjectName("closeShortcut");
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
