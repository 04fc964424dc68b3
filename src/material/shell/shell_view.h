#pragma once

#include <memory>

#include <QLocale>
#include <QWidget>

#include "material/shell/app_shell.h"

namespace material {

class Navigator;

// The shell as it is shown: it holds the theme in effect, applies it and the locale, and
// carries the page stack with the home page at its bottom.
class ShellView final : public QWidget {
  Q_OBJECT

 public:
  ShellView(const AppShell& shell, HostAppearance appearance, const QStringList& preferredLanguages);
  // The page stack goes first: its widgets hold the theme.
  ~ShellView() override;
  ShellView(const ShellView&) = delete;
  ShellView& operator=(const ShellView&) = delete;

  const AppShell& shell() const { return shell_; }
  const Theme& theme() const { return *theme_; }
  const QLocale& shellLocale() const { return locale_; }
  Navigator& navigator() const { return *navigator_; }
  BuildContext context() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  AppShell shell_;
  std::shared_ptr<const Theme> theme_;  // shared with the build contexts handed out
  QLocale locale_;
  Navigator* navigator_;
};

}  // namespace material
