#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include <QEasingCurve>
#include <QLocale>
#include <QString>

#include "material/navigation/build_context.h"
#include "material/theme/theme.h"

namespace material {

class StatelessScreen;

enum class ThemeMode { system, light, dark };

// How the shell moves from one theme to the next.
struct ThemeAnimation {
  std::chrono::milliseconds duration{200};
  QEasingCurve::Type curve = QEasingCurve::Linear;
  bool operator==(const ThemeAnimation&) const = default;
};

// The application shell as a root screen describes it: title, themes, locales and the home
// screen that is the first page of the shell's page stack.
struct AppShell {
  QString title;
  Theme theme;
  std::optional<Theme> darkTheme;
  std::optional<Theme> highContrastTheme;
  std::optional<Theme> highContrastDarkTheme;
  ThemeMode themeMode = ThemeMode::system;
  ThemeAnimation themeAnimation;
  const StatelessScreen* home = nullptr;
  std::optional<QLocale> locale;
  std::vector<QLocale> supportedLocales{QLocale(QLocale::English, QLocale::UnitedStates)};
  // The colour handed to the host with the title; unset, the theme's primary serves.
  std::optional<QColor> color;

  bool operator==(const AppShell&) const = default;
};

// The host's appearance, as far as the choice of theme is concerned.
struct HostAppearance {
  bool dark = false;
  bool highContrast = false;
};

// The theme the shell shows for the host's appearance: the best match among those given,
// falling back to the light theme.
const Theme& resolveTheme(const AppShell& shell, HostAppearance appearance);

// The locale the shell uses for the host's preferred languages, best first.
QLocale resolveLocale(const AppShell& shell, const QStringList& preferredLanguages);

// The colour sent with the title: the shell's colour or the theme's primary, fully opaque.
QColor labelColor(const AppShell& shell, const Theme& theme);

// What a root screen is: a constant description whose build returns the shell.
class StatelessApp {
 public:
  virtual AppShell build(const BuildContext& context) const = 0;

 protected:
  ~StatelessApp() = default;
};

}  // namespace material
