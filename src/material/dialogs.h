#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QWidget>

#include "material/build_context.h"

namespace material {

// Builds a dialog's content from the dialog's own context.
using DialogBuilder = std::function<std::unique_ptr<QWidget>(const BuildContext&)>;

// Shows a modal dialog on the shell's page stack above `context`'s page, behind the default
// veil: a click on the veil or Escape closes it. Returns at once; it yields no value.
void showDialog(const BuildContext& context, const DialogBuilder& builder);

struct LicensePageOptions {
  QString applicationName;
  QString applicationVersion;
  QString applicationLegalese;
};

// Pushes the licence page as a full page above whatever is on top of the stack.
void showLicensePage(const BuildContext& context, const LicensePageOptions& options);

}  // namespace material
