/*
 * Picks the theme, locale and title colour from what the shell offers and the host prefers.
 */
#include "material/shell/app_shell.h"

namespace material {

// The result refers into shell, so it is valid only as long as shell is.
const Theme& resolveTheme(const AppShell& shell, HostAppearance appearance) {
  const bool dark =
      shell.themeMode == ThemeMode::dark || (shell.themeMode == ThemeMode::system && appearance.dark);
  // A missing high contrast theme falls through to the ordinary theme of the same brightness.
  if (appearance.highContrast) {
    if (dark && shell.highContrastDarkTheme) return *shell.highContrastDarkTheme;
    if (!dark && shell.highContrastTheme) return *shell.highContrastTheme;
  }
  if (dark && shell.darkTheme) return *shell.darkTheme;
  return shell.theme;
}

QLocale resolveLocale(const AppShell& shell, const QStringList& preferredLanguages) {
  if (shell.locale) return *shell.locale;
  const auto& supported = shell.supportedLocales;
  if (supported.empty()) return QLocale(QLocale::English, QLocale::UnitedStates);
  // Exact language and country first, then language alone; otherwise the first supported.
  for (const QString& name : preferredLanguages) {
    const QLocale wanted(name);
    for (const QLocale& s : supported)
      if (s.language() == wanted.language() && s.territory() == wanted.territory()) return s;
  }
  // A separate second pass lets any exact match win first: for de-AT then en-US, with de-DE and
  // en-US supported, the result is en-US.
  for (const QString& name : preferredLanguages) {
    const QLocale wanted(name);
    for (const QLocale& s : supported)
      if (s.language() == wanted.language()) return s;
  }
  return supported.front();
}

QColor labelColor(const AppShell& shell, const Theme& theme) {
  QColor c = shell.color.value_or(toQColor(theme.colors.primary));
  c.setAlpha(255);
  return c;
}

}  // namespace material
