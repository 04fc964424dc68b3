#pragma once

#include <optional>

#include <QColor>

namespace material {

enum class Brightness { light, dark };

// The host's system bars, as far as an application may ask; an unset field is left to the host.
struct SystemOverlayStyle {
  std::optional<QColor> statusBarColor;
  std::optional<Brightness> statusBarBrightness;
  std::optional<Brightness> statusBarIconBrightness;
  std::optional<QColor> systemNavigationBarColor;
  std::optional<QColor> systemNavigationBarDividerColor;
  std::optional<Brightness> systemNavigationBarIconBrightness;

  bool operator==(const SystemOverlayStyle&) const = default;
};

}  // namespace material
