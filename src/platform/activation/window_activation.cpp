#include "platform/activation/window_activation.h"

#include <QWidget>
#include <QWindow>

#include "platform/activation/activation.h"

namespace zelvar::host {

void activateWindow(QWidget& window, const QString& token) {
  // Not shown yet: it comes up in front anyway.
  if (!window.isVisible() || !window.windowHandle()) return;
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.raise();
  desktop::activate(*window.windowHandle(), token);
}

}  // namespace zelvar::host
