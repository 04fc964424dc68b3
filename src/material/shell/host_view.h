#pragma once

#include <memory>

#include <QColor>
#include <QString>
#include <QWidget>

#include "material/shell/system_overlay_style.h"

namespace material {

// The host's side of the toolkit: the one window the shell is shown in. All calls come on
// the UI thread, from the event loop, never from inside the program's main.
class HostView {
 public:
  HostView() = default;
  // Leaves the binding it was given to, so that nothing reaches a host that has gone.
  virtual ~HostView();
  HostView(const HostView&) = delete;
  HostView& operator=(const HostView&) = delete;

  // Takes the shell's root widget and shows it; the first frame follows.
  virtual void setContent(std::unique_ptr<QWidget> content) = 0;
  // The application's label and its colour, sent whenever the shell's title is built.
  virtual void setApplicationLabel(const QString& label, const QColor& color) = 0;
  // The overlay style the program asked for.
  virtual void setSystemOverlayStyle(const SystemOverlayStyle& style) = 0;
};

}  // namespace material
