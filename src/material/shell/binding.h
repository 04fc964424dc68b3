#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>

#include "material/shell/host_view.h"
#include "material/shell/shell_view.h"
#include "material/shell/system_overlay_style.h"

namespace material {

class StatelessApp;

// The toolkit's connection to the host. There is one per QApplication, kept as its child;
// every request returns at once and its work runs later on the event loop.
class Binding final : public QObject {
  Q_OBJECT

 public:
  // Prepares the toolkit once; later calls return the same binding and change nothing.
  static Binding& ensureInitialized();
  // The binding if the toolkit has been prepared, else null.
  static Binding* instance();

  // The window the root goes into. Without one, attaching makes a plain window of its own. A
  // host that is destroyed is forgotten: later work finds none.
  void setHost(HostView* host);
  HostView* host() const { return host_; }
  // Queues the style; it reaches the host on the event loop.
  void setSystemOverlayStyle(const SystemOverlayStyle& style);
  // Queues attaching `root`: its build, the shell, and the first frame all follow later.
  void runApp(const StatelessApp& root);

  ShellView* shell() const { return shell_; }

 signals:
  // The root has been built and handed to the host.
  void attached();

 private:
  friend HostView;
  explicit Binding(QObject* parent);
  void deliverOverlayStyle();
  void attachRoot(const StatelessApp& root);

  HostView* host_ = nullptr;
  std::unique_ptr<HostView> ownHost_;
  std::optional<SystemOverlayStyle> pendingStyle_;
  QPointer<ShellView> shell_;
};

}  // namespace material
