/*
 * Resolves the theme and locale from an app shell and the host's appearance and languages, then
 * shows the home page in a navigator that fills the widget. The constructor does all of it in one
 * pass: palette, font and layout direction are set before the home page is built. Pages reach the
 * same theme and navigator through the context handed to their build.
 */
#include "material/shell/shell_view.h"

#include <QPalette>

#include "material/navigation/navigator.h"
#include "material/navigation/page_route.h"
#include "material/shell/stateless_screen.h"

namespace material {

namespace {

// Qt's own widgets (text, scroll bars, text views) take their colours from the palette; make
// it the theme's, so nothing of the desktop's palette shows.
QPalette paletteFor(const Theme& theme) {
  const auto& c = theme.colors;
  QPalette p;
  // A colour set for one group leaves the others alone, so all three get the same roles; otherwise
  // inactive or disabled widgets would keep default colours.
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Window, toQColor(c.surface));
    p.setColor(group, QPalette::WindowText, toQColor(c.onSurface));
    p.setColor(group, QPalette::Base, toQColor(c.surface));
    p.setColor(group, QPalette::AlternateBase, toQColor(c.surfaceContainer));
    p.setColor(group, QPalette::Text, toQColor(c.onSurface));
    p.setColor(group, QPalette::Button, toQColor(c.surfaceContainerHigh));
    p.setColor(group, QPalette::ButtonText, toQColor(c.onSurface));
    p.setColor(group, QPalette::Highlight, toQColor(c.primary));
    p.setColor(group, QPalette::HighlightedText, toQColor(c.onPrimary));
    p.setColor(group, QPalette::Link, toQColor(c.primary));
    p.setColor(group, QPalette::ToolTipBase, toQColor(c.inverseSurface));
    p.setColor(group, QPalette::ToolTipText, toQColor(c.inverseOnSurface));
    p.setColor(group, QPalette::PlaceholderText, toQColor(c.onSurfaceVariant));
    p.setColor(group, QPalette::Light, toQColor(c.surfaceContainerLowest));
    p.setColor(group, QPalette::Midlight, toQColor(c.surfaceContainerLow));
    p.setColor(group, QPalette::Mid, toQColor(c.outlineVariant));
    p.setColor(group, QPalette::Dark, toQColor(c.outline));
    p.setColor(group, QPalette::Shadow, toQColor(c.shadow));
  }
  return p;
}

}  // namespace

ShellView::ShellView(const AppShell& shell, HostAppearance appearance, const QStringList& preferredLanguages)
    : shell_(shell),
      theme_(std::make_shared<const Theme>(resolveTheme(shell_, appearance))),
      locale_(resolveLocale(shell_, preferredLanguages)),
      navigator_(new Navigator(*theme_, this)) {
  setObjectName("appShell");
  setWindowTitle(shell_.title);
  setLocale(locale_);
  // QWidget's setLocale leaves the layout direction alone, so right-to-left languages need this
  // line.
  setLayoutDirection(locale_.textDirection());
  setPalette(paletteFor(*theme_));
  setFont(theme_->text.bodyMedium.font());
  setAutoFillBackground(true);
  // Comes last because context() hands out both theme_ and navigator_. Without a home nothing is
  // pushed here.
  if (shell_.home) navigator_->push(new PageRoute(*navigator_, shell_.home->build(context()), false), 0);
}

// Left to QWidget's child cleanup, the navigator would outlive theme_, since members are destroyed
// before the base class.
ShellView::~ShellView() { delete navigator_; }

BuildContext ShellView::context() const { return BuildContext(theme_, navigator_); }

// No layout manages the navigator, so its size follows the widget's here.
void ShellView::resizeEvent(QResizeEvent*) { navigator_->setGeometry(rect()); }

}  // namespace material
