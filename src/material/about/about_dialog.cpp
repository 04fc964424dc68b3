/*
 * Builds the whole dialog in its constructor: heading, version, legal notice and the caller's
 * further widgets are gathered into one list, which goes with two text buttons to a Dialog that
 * fills this widget. The texts come from the options and the toolkit's localizations, the styles
 * and colours from the context's theme. The buttons act later, through their own copy of the
 * context: one opens the licence page, the other pops the navigator.
 */
#include "material/about/about_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "material/about/license_page.h"
#include "material/about/material_localizations.h"
#include "material/navigation/navigator.h"
#include "material/widgets/button.h"
#include "material/widgets/dialog.h"
#include "material/widgets/icon.h"
#include "material/widgets/text.h"

namespace material {

AboutDialog::AboutDialog(const BuildContext& context, const Options& options, QWidget* parent)
    : QWidget(parent) {
  setObjectName("aboutDialog");
  const Theme& theme = context.theme();
  const auto& strings = MaterialLocalizations::of(locale());

  std::vector<QWidget*> content;
  // Made before the branch because both cases use it: beside the icon, or alone when no icon is
  // named.
  auto* heading = new Text(context, {.text = options.application.name,
                                     .style = theme.text.headlineSmall,
                                     .heading = true,
                                     .objectName = "aboutName"});
  if (!options.applicationIcon.isEmpty()) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    layout->addWidget(new Icon({.name = options.applicationIcon,
                                .size = 48,
                                .color = toQColor(theme.colors.primary),
                                .objectName = "aboutIcon"}));
    // The stretch gives the heading the width left over: in a 400-wide row, a 48-wide icon and the
    // gap of 24 leave it 328.
    layout->addWidget(heading, 1);
    content.push_back(row);
  } else {
    content.push_back(heading);
  }
  content.push_back(new Text(context, {.text = options.application.version,
                                       .style = theme.text.bodyMedium,
                                       .color = toQColor(theme.colors.onSurfaceVariant),
                                       .objectName = "aboutVersion"}));
  content.push_back(new Text(context, {.text = options.application.legalese,
                                       .style = theme.text.bodySmall,
                                       .color = toQColor(theme.colors.onSurfaceVariant),
                                       .wrap = true,
                                       .objectName = "aboutLegalese"}));
  // Only the pointers are copied, so one set of children cannot furnish two dialogs.
  for (QWidget* child : options.children) content.push_back(child);

  // The application info is captured by value: the options are a reference that may be gone when
  // the button is pressed.
  auto* viewLicenses = new Button(
      context, {
                   .variant = Button::Variant::text,
                   .label = strings.viewLicensesButtonLabel,
                   .onPressed = [context, application =
                                              options.application] { showLicensePage(context, application); },
                   .objectName = "viewLicensesButton",
               });
  auto* close = new Button(context, {
                                        .variant = Button::Variant::text,
                                        .label = strings.closeButtonLabel,
                                        .onPressed =
                                            [context] {
                                              // The navigator is asked for at the press; without
                                              // one, Close does nothing.
                                              if (auto* n = context.navigator()) n->pop();
                                            },
                                        .objectName = "closeButton",
                                    });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new Dialog(context, {.content = std::move(content),
                                         .actions = {viewLicenses, close},
                                         .accessibleName = options.application.name,
                                         .objectName = "aboutDialogSurface"}));
}

}  // namespace material
