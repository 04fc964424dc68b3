#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "material/navigation/build_context.h"

namespace material {

// Builds a dialog's content from the dialog's own context.
using DialogBuilder = std::function<std::unique_ptr<QWidget>(const BuildContext&)>;

// Shows a modal dialog on the shell's page stack above `context`'s page, behind the default
// veil: a click on the veil or Escape closes it. Returns at once; it yields no value.
void showDialog(const BuildContext& context, const DialogBuilder& builder);

}  // namespace material
