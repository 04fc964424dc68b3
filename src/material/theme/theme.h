#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>

#include "material/color/color_scheme.h"

namespace material {

// An ARGB value as Qt's colour.
inline QColor toQColor(color::Argb argb) { return QColor::fromRgba(argb); }

// One style of the type scale; sizes are logical pixels.
struct TextStyle {
  int size = 14;
  int weight = 400;
  int lineHeight = 20;
  qreal letterSpacing = 0;
  QString family;

  QFont font() const;
  bool operator==(const TextStyle&) const = default;
};

// The Material 3 type scale.
struct TypeScale {
  TextStyle displayLarge{57, 400, 64, -0.25};
  TextStyle displayMedium{45, 400, 52, 0};
  TextStyle displaySmall{36, 400, 44, 0};
  TextStyle headlineLarge{32, 400, 40, 0};
  TextStyle headlineMedium{28, 400, 36, 0};
  TextStyle headlineSmall{24, 400, 32, 0};
  TextStyle titleLarge{22, 400, 28, 0};
  TextStyle titleMedium{16, 500, 24, 0.15};
  TextStyle titleSmall{14, 500, 20, 0.1};
  TextStyle bodyLarge{16, 400, 24, 0.5};
  TextStyle bodyMedium{14, 400, 20, 0.25};
  TextStyle bodySmall{12, 400, 16, 0.4};
  TextStyle labelLarge{14, 500, 20, 0.1};
  TextStyle labelMedium{12, 500, 16, 0.5};
  TextStyle labelSmall{11, 500, 16, 0.5};

  TypeScale withFamily(const QString& family) const;
  bool operator==(const TypeScale&) const = default;
};

// Opacities of the layer a component lays over itself in each interaction state.
struct StateLayers {
  qreal hover = 0.08;
  qreal focus = 0.10;
  qreal pressed = 0.10;
  bool operator==(const StateLayers&) const = default;
};

// Corner radii of the shape scale; `full` means half the component's height.
struct Shapes {
  qreal medium = 12;
  qreal extraLarge = 28;
  static constexpr qreal full = -1;
  bool operator==(const Shapes&) const = default;
};

// The common buttons' measures, in logical pixels; their shape is always `Shapes::full`.
struct ButtonDefaults {
  int height = 40;                           // of the container, whatever the label's font
  int iconSize = 18;                         // the leading icon's square
  int iconGap = 8;                           // between the leading icon and the label
  QMargins padding{24, 0, 24, 0};            // filled and outlined, label only
  QMargins paddingWithIcon{16, 0, 24, 0};    // filled and outlined, with a leading icon
  QMargins textButtonPadding{12, 0, 12, 0};  // text buttons, with or without an icon
  bool operator==(const ButtonDefaults&) const = default;
};

// Cards; their corners are `Shapes::medium`.
struct CardDefaults {
  int margin = 4;          // outer margin around the painted surface, on every side
  qreal outlineWidth = 1;  // of the optional outline, drawn inside the edge
  bool operator==(const CardDefaults&) const = default;
};

// Modal dialogs; their corners are `Shapes::extraLarge`.
struct DialogDefaults {
  int padding = 24;    // between the surface's edge and its content
  int minWidth = 280;  // the surface's width bounds, where the window has the room
  int maxWidth = 560;
  int insetPadding = 40;        // the least room left between the dialog and the window's edge
  qreal barrierOpacity = 0.54;  // of the scrim (the veil) over what lies below
  int transitionMs = 150;       // fade in and fade out
  bool operator==(const DialogDefaults&) const = default;
};

// Full pages on the stack.
struct PageDefaults {
  int appBarHeight = 64;   // the top bar with the page's title and its back button
  int transitionMs = 200;  // fade in and fade out
  bool operator==(const PageDefaults&) const = default;
};

// The ring a control shows while it has keyboard focus: outside the control, with a gap, its
// corners following the control's shape.
struct FocusIndicator {
  color::Argb color = 0;  // the scheme's secondary
  int thickness = 3;
  int offset = 2;  // the gap between the control's edge and the ring
  bool operator==(const FocusIndicator&) const = default;
};

// Everything a component paints from: colour roles, type, state layers, shapes and the
// component defaults. One object, handed down through the build context.
struct Theme {
  color::ColorScheme colors{};
  TypeScale text;
  StateLayers states;
  Shapes shapes;
  ButtonDefaults buttons;
  CardDefaults cards;
  DialogDefaults dialogs;
  PageDefaults pages;
  FocusIndicator focus;

  // Material 3, light, with the scheme generated from `seed` and `fontFamily` on every style.
  static Theme fromSeed(color::Argb seed, const QString& fontFamily);
  bool operator==(const Theme&) const = default;
};

}  // namespace material
