#include "host/host_window.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <QShortcut>
#include <QVBoxLayout>

#include "host/first_paint_watch.h"
#include "material/navigation/accessible_factory.h"
#include "material/vector/vector_icon.h"

namespace zelvar::host {

namespace {

constexpr QSize initialSize{800, 600};
// Small enough for a half-screen tile, large enough that the card still reads.
constexpr QSize smallestSize{360, 420};

// The emblem at the sizes window managers ask for, drawn from the path drawing the build
// compiled it to: no SVG is parsed and no icon-engine plug-in is loaded at start-up.
QIcon appIcon() {
  // From the resource itself, not through a QFile's buffered device (as the toolkit's icons).
  const QResource resource(QStringLiteral(":/host/app_icon.vicon"));
  const std::optional<material::VectorIcon> emblem =
      resource.isValid() ? material::VectorIcon::decode(resource.uncompressedData()) : std::nullopt;
  QIcon icon;
  if (!emblem) return icon;
  for (const int size : {32, 128}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    emblem->paint(painter, QRectF(0, 0, size, size));
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// A plain widget is a "client" area to assistive technology; the program's window is a frame,
// named by its title.
class AccessibleWindow final : public QAccessibleWidget {
 public:
  explicit AccessibleWindow(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
};

}  // namespace

HostWindow::HostWindow(QWidget* parent) : QWidget(parent) {
  material::installAccessibleFactory<AccessibleWindow>(this);
  setObjectName("hostWindow");
  resize(initialSize);
  setMinimumSize(smallestSize);
  setWindowIcon(appIcon());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  createShortcuts();
  firstFrame_ = new FirstPaintWatch(
      FirstPaintWatch::Moment::drawn,
      [this] {
        prefault_.finish();
        emit firstFrameDrawn();
      },
      this);
  // Its pages are made resident while the content is built, not while the first frame is painted.
  prefault_.start(*this);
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
  firstFrame_->watch(*content_);
  layout()->addWidget(content_);
  show();
}

void HostWindow::setApplicationLabel(const QString& label, const QColor& color) {
  setWindowTitle(label);
  QGuiApplication::setApplicationDisplayName(label);
  labelColor_ = color;
}

void HostWindow::setSystemOverlayStyle(const material::SystemOverlayStyle& style) { overlayStyle_ = style; }

}  // namespace zelvar::host
