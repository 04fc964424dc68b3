/*
 * Drives the widgets the way a user or a page would: buttons get mouse and key events, icons are
 * rendered and inspected pixel by pixel, and text and page frames are asked for their font and
 * geometry. The tests share a fixture whose build context carries a theme but no navigator. Those
 * that send input or measure a laid-out page first show the widget and wait until its window is
 * exposed.
 */
#include <limits>
#include <utility>

#include <gtest/gtest.h>

#include <QTest>

#include "material/widgets/button.h"
#include "material/widgets/icon.h"
#include "material/widgets/page_frame.h"
#include "material/widgets/text.h"

namespace {

class ComponentsTest : public ::testing::Test {
 protected:
  material::Theme theme = material::Theme::fromSeed(0xFF0B63F6, "Sora");
  // Built from the theme, so it has to be declared after it: members are initialised in order of
  // declaration.
  material::BuildContext context{theme, nullptr};
};

TEST_F(ComponentsTest, ButtonActivatesByClickSpaceAndEnterAndContainsItsHandlersFailures) {
  int presses = 0;
  material::Button button(context, {.label = "Go", .icon = "arrow_back", .onPressed = [&] {
                                      // Counts before it throws, so a press is recorded even
                                      // though its handler fails.
                                      ++presses;
                                      throw std::runtime_error("handler failed");
                                    }});
  button.resize(button.sizeHint());
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  EXPECT_EQ(button.height(), 40);

  std::vector<QString> reports;
  // qInstallMessageHandler() takes a plain function pointer, so the lambda cannot capture; this
  // static pointer leads it to the local list.
  static std::vector<QString>* sink = nullptr;
  sink = &reports;
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg) sink->push_back(text);
  });
  QTest::mouseClick(&button, Qt::LeftButton);
  QTest::keyClick(&button, Qt::Key_Space);
  QTest::keyClick(&button, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 3; }, 10000));
  // Qt's default handler has to be back before `reports` is destroyed, as the lambda writes to it.
  // That is why the checks up to here are EXPECT and not ASSERT, which would return early.
  qInstallMessageHandler(nullptr);

  EXPECT_EQ(presses, 3);
  // One critical message per press: each exception was caught and reported, and the button went on
  // to take the next press.
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_TRUE(reports.front().contains("handler failed"));
}

TEST_F(ComponentsTest, EveryPressOfSpaceReturnOrEnterActivatesOnceAndAHeldKeyDoesNotRepeat) {
  int presses = 0;
  material::Button button(context, {.label = "Go", .onPressed = [&] { ++presses; }});
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  // Key_Enter is the key on the numeric keypad, which arrives with the keypad modifier.
  const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
      {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
  for (const auto& [key, modifiers] : keys) {
    presses = 0;
    // Presses in quick succession, with no turn of the event loop between them.
    for (int i = 0; i < 3; ++i) QTest::keyClick(&button, key, modifiers);
    EXPECT_EQ(presses, 3) << key;
    // Held down: the auto-repeated presses add nothing.
    QTest::keyPress(&button, key, modifiers);
    for (int i = 0; i < 3; ++i) {
      // The final `true` marks the event as an auto-repeat, which QTest::keyPress() does not do.
      QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QString(), true);
      QApplication::sendEvent(&button, &repeat);
    }
    QTest::keyRelease(&button, key, modifiers);
    // Three clicks and one long press make 4. Checking after the release gives the same count
    // whether a key acts on press or on release.
    EXPECT_EQ(presses, 4) << key;
  }
}

TEST_F(ComponentsTest, ButtonColoursFollowTheThemeUnlessOverridden) {
  material::Button filled(context, {.variant = material::Button::Variant::filled, .label = "A"});
  material::Button branded(
      context,
      {.variant = material::Button::Variant::filled, .label = "A", .background = QColor(0xFF0B63F6)});
  material::Button outlined(context, {.variant = material::Button::Variant::outlined, .label = "A"});
  EXPECT_EQ(filled.containerColor().rgba(), theme.colors.primary);
  EXPECT_EQ(filled.contentColor().rgba(), theme.colors.onPrimary);
  EXPECT_EQ(branded.containerColor().rgba(), 0xFF0B63F6u);
  EXPECT_EQ(outlined.containerColor().alpha(), 0);
  EXPECT_EQ(outlined.contentColor().rgba(), theme.colors.primary);
}

TEST_F(ComponentsTest, IconIsTintedExactlyAndSharpAtAnyPixelRatio) {
  for (const qreal dpr : {1.0, 2.0}) {
    const QPixmap pixmap = material::Icon::render("arrow_back", 24, QColor(0xFF0B63F6), dpr);
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.width(), qRound(24 * dpr));
    const QImage image = pixmap.toImage();
    int exact = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        // Antialiased edge pixels are partly transparent, and premultiplied storage rounds their
        // colour, so only opaque pixels can be held to the exact tint.
        if (qAlpha(p) == 255) {
          EXPECT_EQ(p, 0xFF0B63F6u);
          ++exact;
        }
      }
    // Area grows with the square of the ratio: more than 20 opaque pixels at 1.0, more than 80 at
    // 2.0. Without this an icon with no opaque pixel would pass.
    EXPECT_GT(exact, 20 * dpr * dpr);
  }
  EXPECT_TRUE(material::Icon::render("no_such_icon", 24, Qt::black, 1).isNull());
}

// A ratio of 1000 would ask for 24,000 pixels a side and is held at the maximum. Infinity, NaN,
// zero and negative ratios are treated like 1, which gives 24.
TEST_F(ComponentsTest, IconWorkIsBoundedWhateverTheRatio) {
  // ratio | device pixels a side
  const std::pair<qreal, int> cases[] = {
      {1000.0, material::Icon::maxDeviceSize},
      {std::numeric_limits<qreal>::infinity(), 24},
      {std::numeric_limits<qreal>::quiet_NaN(), 24},
      {0.0, 24},
      {-1.0, 24},
  };
  for (const auto& [dpr, side] : cases) {
    const QPixmap pixmap = material::Icon::render("arrow_back", 24, Qt::black, dpr);
    ASSERT_FALSE(pixmap.isNull()) << dpr;
    EXPECT_EQ(pixmap.width(), side) << dpr;
    // Still 24 logical pixels, however many device pixels it has.
    EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(24, 24)) << dpr;
  }
}

TEST_F(ComponentsTest, TextWithoutFamilyTakesTheThemesAndIsNeitherLinkNorSelectable) {
  // The tags are there to show that markup is kept as literal text.
  material::Text text(context, {.text = "<b>plain</b>", .size = 28, .weight = 800});
  EXPECT_EQ(text.font().families(), QStringList{"Sora"});
  EXPECT_EQ(text.font().pixelSize(), 28);
  EXPECT_EQ(text.textFormat(), Qt::PlainText);
  EXPECT_EQ(text.textInteractionFlags(), Qt::NoTextInteraction);
}

TEST_F(ComponentsTest, PageFrameCentresItsBodyAtNaturalHeightAndLimitedWidth) {
  auto* body = new material::Text(context, {.text = "body", .wrap = true});
  material::PageFrame page(context, {.background = Qt::red, .body = body, .maxBodyWidth = 300});
  page.resize(1000, 500);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  EXPECT_EQ(body->geometry().width(), 300);
  // Centred across the page: (1000 - 300) / 2 = 350.
  EXPECT_EQ(body->geometry().left(), 350);
  EXPECT_EQ(body->height(), body->heightForWidth(300));
  // Half of the page height of 500, with one pixel of tolerance for rounding.
  EXPECT_NEAR(body->geometry().center().y(), 250, 1);
  // Pixel (5, 5) is well outside the body, so it shows the page's background.
  EXPECT_EQ(page.grab().toImage().pixel(5, 5), QColor(Qt::red).rgba());
}

}  // namespace
