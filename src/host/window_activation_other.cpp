#include "host/window_activation.h"

#include <QWidget>

// macOS and Windows: the system hands over no token, so the window is simply raised.

namespace zelvar::host {

void activateWindow(QWidget& window, const QString& token) {
  Q_UNUSED(token);  // only Linux desktops hand one over
  if (!window.isVisible()) return;
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.raise();
  window.activateWindow();
}

}  // namespace zelvar::host
