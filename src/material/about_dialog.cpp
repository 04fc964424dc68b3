/*
 * Builds an about box once, in the constructor: name with optional icon, version, legal text, the
 * caller's own widgets and two text buttons. The pieces are gathered in display order in one
 * vector, which is then moved into a single Dialog that fills this widget. After that the buttons
 * do the work: one opens the licence page with the same application details, the other pops the
 * navigator. Their handlers run long after the constructor has returned, so they capture by value.
 */
#include "material/about_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "material/button.h"
#include "material/dialog.h"
#include "material/dialogs.h"
#include "material/icon.h"
#include "material/material_localizations.h"
#include "material/navigator.h"
#include "material/text.h"

namespace material {

AboutDialog::AboutDialog(const BuildContext& context, const Options& options, QWidget* parent)
    : QWidget(parent) {
  setObjectName("aboutDialog");
  const Theme& theme = context.theme();
  // Looked up from this widget's locale at construction; both button labels below are taken from
  // it.
  const auto& strings = MaterialLocalizations::of(locale());
  // A separate object for the licence button's handler to capture by value: `options` is a
  // reference and may be gone when the button is pressed.
  const LicensePageOptions licenseOptions{
      .applicationName = options.applicationName,
      .applicationVersion = options.applicationVersion,
      .applicationLegalese = options.applicationLegalese,
  };

  std::vector<QWidget*> content;
  auto* heading = new Text(
      context,
      {.text = options.applicationName, .style = theme.text.headlineSmall, .objectName = "aboutName"});
  // Without an icon name the heading goes into the content directly, so no empty 48-pixel slot or
  // 24-pixel gap pushes it aside. Either way it is added exactly once.
  if (!options.applicationIcon.isEmpty()) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    layout->addWidget(new Icon({.name = options.applicationIcon,
                                .size = 48,
                                .color = toQColor(theme.colors.primary),
                                .objectName = "aboutIcon"}));
    // Stretch 1 against the icon's 0 gives the heading the row's spare width. Adding both to the
    // layout also makes the row their parent.
    layout->addWidget(heading, 1);
    content.push_back(row);
  } else {
    content.push_back(heading);
  }
  content.push_back(new Text(context, {.text = options.applicationVersion,
                                       .style = theme.text.bodyMedium,
                                       .color = toQColor(theme.colors.onSurfaceVariant),
                                       .objectName = "aboutVersion"}));
  content.push_back(new Text(context, {.text = options.applicationLegalese,
                                       .style = theme.text.bodySmall,
                                       .color = toQColor(theme.colors.onSurfaceVariant),
                                       .wrap = true,
                                       .objectName = "aboutLegalese"}));
  // The caller's widgets come after the legal text, in the order given.
  for (QWidget* child : options.children) content.push_back(child);

  auto* viewLicenses = new Button(
      context, {
                   .variant = Button::Variant::text,
                   .label = strings.viewLicensesButtonLabel,
                   .onPressed = [context, licenseOptions] { showLicensePage(context, licenseOptions); },
                   .objectName = "viewLicensesButton",
               });
  auto* close = new Button(context, {
                                        .variant = Button::Variant::text,
                                        .label = strings.closeButtonLabel,
                                        .onPressed =
                                            [context] {
                                              // The navigator is asked for at the press, not at
                                              // construction; if there is none, the press does
                                              // nothing.
                                              if (auto* n = context.navigator()) n->pop();
                                            },
                                        .objectName = "closeButton",
                                    });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Zero margins let the dialog cover this widget entirely. `content` is moved from here, so
  // anything to be shown must be pushed before this point.
  layout->addWidget(new Dialog(
      context,
      {.content = std::move(content), .actions = {viewLicenses, close}, .objectName = "aboutDialogSurface"}));
}

}  // namespace material
