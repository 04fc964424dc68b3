#pragma once

#include <optional>

#include <QWidget>

#include "material/shell/host_view.h"
#include "platform/startup/backing_store_prefault.h"

namespace zelvar::host {

class FirstPaintWatch;

// The desktop host's one window: it shows the toolkit's content, takes the application's
// label as its title, and keeps the overlay style it was given (desktops have no status bar
// to apply it to). Ctrl+Q quits the program and Ctrl+W closes the window, whatever page is
// shown. Lives and is called on the UI thread.
class HostWindow final : public QWidget, public material::HostView {
  Q_OBJECT

 public:
  explicit HostWindow(QWidget* parent = nullptr);

  void setContent(std::unique_ptr<QWidget> content) override;
  void setApplicationLabel(const QString& label, const QColor& color) override;
  void setSystemOverlayStyle(const material::SystemOverlayStyle& style) override;

  const std::optional<material::SystemOverlayStyle>& overlayStyle() const { return overlayStyle_; }
  QColor labelColor() const { return labelColor_; }

 signals:
  // The first frame with the content in it has been drawn.
  void firstFrameDrawn();

 private:
  void createShortcuts();

  QWidget* content_ = nullptr;
  QColor labelColor_;
  std::optional<material::SystemOverlayStyle> overlayStyle_;
  FirstPaintWatch* firstFrame_ = nullptr;
  BackingStorePrefault prefault_;
};

}  // namespace zelvar::host
