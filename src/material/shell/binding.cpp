#include "material/shell/binding.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyleFactory>
#include <QStyleHints>

#include "async/unhandled_error.h"
#include "material/shell/app_shell.h"
#include "material/shell/host_view.h"
#include "material/shell/shell_view.h"

namespace material {

namespace {

constexpr char bindingName[] = "material.binding";

// The host the binding uses when nobody gave it one: a plain top-level window.
class PlainHostView final : public HostView {
 public:
  void setContent(std::unique_ptr<QWidget> content) override {
    window_ = std::move(content);
    window_->resize(800, 600);
    window_->show();
  }
  void setApplicationLabel(const QString& label, const QColor&) override {
    if (window_) window_->setWindowTitle(label);
  }
  void setSystemOverlayStyle(const SystemOverlayStyle&) override {}

 private:
  std::unique_ptr<QWidget> window_;
};

HostAppearance hostAppearance() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  return {.dark = QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark};
#else
  return {};
#endif
}

}  // namespace

HostView::~HostView() {
  if (Binding* binding = Binding::instance(); binding && binding->host_ == this) binding->host_ = nullptr;
}

Binding::Binding(QObject* parent) : QObject(parent) {
  setObjectName(bindingName);
  // One look on every desktop: Qt's own widgets drawn by Fusion, laid out left to right.
  if (auto* style = QStyleFactory::create("Fusion")) QApplication::setStyle(style);
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

Binding* Binding::instance() {
  auto* app = QCoreApplication::instance();
  return app ? app->findChild<Binding*>(bindingName, Qt::FindDirectChildrenOnly) : nullptr;
}

Binding& Binding::ensureInitialized() {
  if (Binding* existing = instance()) return *existing;
  return *new Binding(QCoreApplication::instance());
}

void Binding::setHost(HostView* host) { host_ = host; }

void Binding::setSystemOverlayStyle(const SystemOverlayStyle& style) {
  const bool queued = pendingStyle_.has_value();
  pendingStyle_ = style;
  if (!queued) QMetaObject::invokeMethod(this, &Binding::deliverOverlayStyle, Qt::QueuedConnection);
}

void Binding::deliverOverlayStyle() {
  if (!pendingStyle_) return;
  const SystemOverlayStyle style = *std::exchange(pendingStyle_, std::nullopt);
  if (host_) host_->setSystemOverlayStyle(style);
}

void Binding::runApp(const StatelessApp& root) {
  ensureInitialized();
  // A root whose build throws must not take the event loop down with it.
  QMetaObject::invokeMethod(
      this, [this, &root] { async::runGuarded([&] { attachRoot(root); }); }, Qt::QueuedConnection);
}

void Binding::attachRoot(const StatelessApp& root) {
  if (!host_) {
    ownHost_ = std::make_unique<PlainHostView>();
    host_ = ownHost_.get();
  }
  // The root's own build gets a context with no page stack yet: it only describes the shell.
  const Theme rootTheme;
  const AppShell shell = root.build(BuildContext(rootTheme, nullptr));
  auto view = std::make_unique<ShellView>(shell, hostAppearance(), QLocale::system().uiLanguages());
  // Formats and Qt's own texts follow the shell's locale, never the desktop's.
  QLocale::setDefault(view->shellLocale());
  shell_ = view.get();
  host_->setApplicationLabel(shell.title, labelColor(shell, view->theme()));
  host_->setContent(std::move(view));
  emit attached();
}

}  // namespace material
