/*
 * Builds the application's shell description directly, without starting a host, and checks that
 * repeated builds compare equal and that the theme and locale resolved from it stay the same
 * whatever the system reports.
 */
#include <gtest/gtest.h>

#include "app/app_constants.h"
#include "app/desktop_app.h"
#include "material/shell/app_shell.h"

namespace {

material::AppShell buildShell() {
  const material::Theme none;
  return zelvar::desktopApp.build(material::BuildContext(none, nullptr));
}

TEST(DesktopAppTest, EveryBuildYieldsAnEqualShellWithTheSameHome) {
  const material::AppShell a = buildShell();
  const material::AppShell b = buildShell();
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.home, b.home);
}

// The label, its colour and the home screen reach the host: main_test and host_tests.
TEST(DesktopAppTest, EveryAppearanceAndLanguageGetsTheLightThemeInUsEnglish) {
  const material::AppShell shell = buildShell();
  EXPECT_EQ(shell.theme, material::Theme::fromSeed(zelvar::brandColor, zelvar::appFontFamily));
  // Addresses are compared, so resolveTheme must hand back the shell's own theme, not an equal
  // copy.
  for (const bool dark : {false, true})
    for (const bool contrast : {false, true})
      EXPECT_EQ(&material::resolveTheme(shell, {.dark = dark, .highContrast = contrast}), &shell.theme);
  // The empty list stands for a system that names no language; Arabic, written from right to left,
  // gives the direction check its meaning.
  for (const QStringList& languages :
       {QStringList{"uz-Latn-UZ", "ru-RU"}, QStringList{"en-GB"}, QStringList{"ar-EG"}, QStringList{}}) {
    const QLocale locale = material::resolveLocale(shell, languages);
    EXPECT_EQ(locale, QLocale(QLocale::English, QLocale::UnitedStates)) << languages.join(',').toStdString();
    EXPECT_EQ(locale.textDirection(), Qt::LeftToRight);
  }
}

}  // namespace
