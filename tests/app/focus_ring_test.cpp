#include <cmath>

#include "app/app_constants.h"
#include "app_test_fixture.h"
#include "material/theme/theme.h"

namespace zelvar_test {
namespace {

using testing_support::click;
using testing_support::settle;

// WCAG's contrast ratio of two opaque colours.
double contrast(QRgb a, QRgb b) {
  const auto luminance = [](QRgb c) {
    const auto channel = [](int v) {
      const double s = v / 255.0;
      return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Control {
  const char* name;
  int depth;  // 1 home, 2 the About dialog, 3 the licence page
};

void PrintTo(const Control& c, std::ostream* out) { *out << c.name; }

// Every control that takes focus, on its own screen: keyboard focus draws the theme's ring
// outside it, a gap away from its edge, in at least 3:1 against what surrounds it; focus by a
// click draws none.
class FocusRingTest : public AppTest, public ::testing::WithParamInterface<Control> {};

TEST_P(FocusRingTest, KeyboardFocusDrawsTheRingOutsideWithAGapAndAClickDrawsNone) {
  startApp();
  if (GetParam().depth >= 2) {
    click(widget("aboutButton"));
    ASSERT_TRUE(settle(host.navigator()));
  }
  if (GetParam().depth >= 3) {
    click(widget("viewLicensesButton"));
    ASSERT_TRUE(settle(host.navigator()));
  }
  QWidget* control = widget(GetParam().name);
  ASSERT_TRUE(control && control->isVisible());
  const material::FocusIndicator ring = material::Theme::fromSeed(zelvar::brandColor, "").focus;
  // Above the middle of the control's top edge: the ring's middle row, the gap, and beyond.
  const QPoint top = control->mapTo(host.content(), QPoint(control->width() / 2, 0));
  const QPoint onRing = top - QPoint(0, ring.offset + ring.thickness / 2 + 1);
  const QPoint inGap = top - QPoint(0, 1);
  const QPoint outside = top - QPoint(0, ring.offset + ring.thickness + 2);

  control->setFocus(Qt::MouseFocusReason);
  const QImage byClick = host.content()->grab().toImage();
  control->clearFocus();
  control->setFocus(Qt::TabFocusReason);
  const QImage byKey = host.content()->grab().toImage();

  EXPECT_EQ(byKey.pixel(onRing), QColor::fromRgba(ring.color).rgb());
  EXPECT_EQ(byKey.pixel(inGap), byClick.pixel(inGap));
  EXPECT_EQ(byKey.pixel(outside), byClick.pixel(outside));
  EXPECT_GE(contrast(byKey.pixel(onRing), byKey.pixel(inGap)), 3.0);
  EXPECT_GE(contrast(byKey.pixel(onRing), byKey.pixel(outside)), 3.0);
  EXPECT_EQ(byClick.pixel(onRing), byClick.pixel(outside));

  // Gone with the focus.
  control->clearFocus();
  EXPECT_EQ(host.content()->grab().toImage().pixel(onRing), byClick.pixel(onRing));
}

INSTANTIATE_TEST_SUITE_P(Controls, FocusRingTest,
                         ::testing::Values(Control{"openPlatformButton", 1}, Control{"aboutButton", 1},
                                           Control{"viewLicensesButton", 2}, Control{"closeButton", 2},
                                           Control{"backButton", 3}, Control{"licensePackageList", 3},
                                           Control{"licenseText", 3}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace zelvar_test
