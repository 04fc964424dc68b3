/*
 * Brings a visible window forward, restoring it first if minimized; a hidden one is left alone.
 */
#include "window_activation.h"

#include <QWidget>

void activateWindow(QWidget& window, const QString& token) {
  Q_UNUSED(token);  // only Linux desktops hand one over
  if (!window.isVisible()) return;
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.raise();
  window.activateWindow();
}
