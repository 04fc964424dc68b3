#pragma once

#include <QString>

namespace material {

// Who the application is, as the About dialog and the licence page present it.
struct ApplicationInfo {
  QString name;
  QString version;
  QString legalese;
};

}  // namespace material
