/*
 * Starts the application on a test host and inspects its home screen from three sides: the widget
 * tree with its texts, focus and accessibility, the geometry, and the pixels of a grabbed image.
 * Widgets are found by object name, so those names are part of what the tests fix. Nothing can be
 * looked up before startApp, which waits until the window is exposed; the layout suite passes it a
 * window size, the other tests use the fixture's 800 by 600.
 */
#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QStyleFactory>

#include "app/app_constants.h"
#include "app_test_fixture.h"
#include "material/widgets/button.h"
#include "material/widgets/card.h"
#include "material/widgets/page_frame.h"

namespace zelvar_test {
namespace {

using testing_support::click;
using HomeScreenTest = AppTest;

// Object names in the order in which the card's layout holds them; the order counts, since the
// lists are compared element by element.
constexpr const char* elementNames[] = {"emblem",      "title",      "description", "openPlatformButton",
                                        "aboutButton", "addressLine"};

// Gives the rectangle in the ancestor's coordinates, so that widgets nested at different depths
// can be measured against the same window.
QRect rectIn(QWidget* w, QWidget* ancestor) { return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size()); }

TEST_F(HomeScreenTest, CardShowsExactlyTheSixElementsInOrder) {
  startApp();
  QWidget* content = widget("homeCardContent");
  ASSERT_TRUE(content);
  std::vector<QString> shown;
  // Spacers and nested layouts have no widget and are passed over, so the widgets and their order
  // are fixed here, not the gaps between them.
  for (int i = 0; i < content->layout()->count(); ++i)
    if (QWidget* w = content->layout()->itemAt(i)->widget()) shown.push_back(w->objectName());
  EXPECT_EQ(shown, std::vector<QString>(std::begin(elementNames), std::end(elementNames)));

  EXPECT_EQ(qobject_cast<QLabel*>(widget("title"))->text(), "Zelvar");
  EXPECT_EQ(qobject_cast<QLabel*>(widget("description"))->text(),
            "Malaka oshirish va ta'lim monitoring platformasi");
  EXPECT_EQ(qobject_cast<QLabel*>(widget("addressLine"))->text(), zelvar::platformUrl);
  auto* open = qobject_cast<material::Button*>(widget("openPlatformButton"));
  auto* about = qobject_cast<material::Button*>(widget("aboutButton"));
  EXPECT_EQ(open->text(), "Platformani ochish");
  EXPECT_EQ(open->options().icon, "open_in_new");
  EXPECT_EQ(about->text(), "Ilova haqida");
  EXPECT_EQ(about->options().icon, "info");
  EXPECT_TRUE(open->isEnabled() && about->isEnabled());

  // The page holds the card and nothing else: no bars, menus or scrolling.
  auto* page = qobject_cast<material::PageFrame*>(widget("homePage"));
  EXPECT_EQ(page->body(), widget("homeCard"));
  EXPECT_TRUE(host.content()->findChildren<QScrollArea*>().isEmpty());
  // Only the two buttons take focus or clicks.
  std::vector<QString> focusable;
  for (QWidget* w : page->findChildren<QWidget*>())
    if (w->focusPolicy() != Qt::NoFocus) focusable.push_back(w->objectName());
  EXPECT_EQ(focusable, (std::vector<QString>{"openPlatformButton", "aboutButton"}));
}

struct LayoutCase {
  const char* name;
  QSize window;
};

class HomeLayoutTest : public AppTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(HomeLayoutTest, CardIsCentredAtMost520WideAndAsTallAsItsContent) {
  const QSize window = GetParam().window;
  startApp(window);
  QWidget* root = host.content();
  auto* card = qobject_cast<material::Card*>(widget("homeCard"));
  QWidget* content = widget("homeCardContent");
  const QRect box = rectIn(card, root);

  EXPECT_EQ(box.width(), std::min(520, window.width()));
  // QRect::center() works in whole pixels, hence the tolerance: in the 1200 wide window a centred
  // card covers 340 to 859, its centre reads 599, and the window's middle is 600.
  EXPECT_NEAR(box.center().x(), window.width() / 2.0, 1.0);
  // What the box adds around the card's surface is allowed for, so the surface itself must be as
  // tall as the content asks. With a box of 408 and a surface of 400, 2 * 8 / 2 gives 8, and the
  // content's hint has to be 400.
  EXPECT_EQ(box.height(),
            content->minimumSizeHint().height() + 2 * (box.height() - card->surfaceRect().height()) / 2);
  if (window.height() >= box.height())
    EXPECT_NEAR(box.center().y(), window.height() / 2.0, 1.0);
  else
    EXPECT_EQ(box.top(), 0);  // a low window: nothing shrinks; the foot falls outside

  // Both buttons span the card's inner width; nothing is squeezed below its natural height.
  const int inner = content->layout()->contentsRect().width();
  for (const char* name : {"openPlatformButton", "aboutButton"}) {
    EXPECT_EQ(widget(name)->width(), inner) << name;
    EXPECT_GE(widget(name)->height(), 40) << name;
  }
  auto* description = qobject_cast<QLabel*>(widget("description"));
  EXPECT_TRUE(description->alignment() & Qt::AlignHCenter);
  EXPECT_GE(description->height(), description->heightForWidth(description->width()));
  const int oneLine = QFontMetrics(description->font()).height();
  // Of the four windows only the 320 wide one gets here. More than one and a half lines means at
  // least two: with a 20 pixel line the label must be taller than 30.
  if (window.width() < 400) {
    EXPECT_GT(description->height(), oneLine * 3 / 2) << "the description wraps";
  }
  if (window.height() < box.height()) {
    EXPECT_GT(rectIn(widget("addressLine"), root).bottom(), window.height());
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, HomeLayoutTest,
                         ::testing::Values(LayoutCase{"wide", {1200, 700}}, LayoutCase{"tall", {700, 1000}},
                                           LayoutCase{"narrow", {320, 640}}, LayoutCase{"low", {800, 300}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(HomeScreenTest, ClicksOutsideTheButtonsDoNothing) {
  startApp();
  const QImage before = host.content()->grab().toImage();
  QWidget* card = widget("homeCard");
  for (const char* name : {"emblem", "emblemIcon", "title", "description", "addressLine"})
    click(widget(name));
  // Points near the corners, to hit the bare card and the bare page: in the 800 wide window the
  // card starts at x 140, so x 3 is outside it.
  click(card, QPoint(12, 12));
  click(widget("homePage"), QPoint(3, 3));
  EXPECT_EQ(host.navigator().depth(), 1);
  // Whatever a click may have queued has run, and no transition is under way.
  QCoreApplication::sendPostedEvents();
  ASSERT_TRUE(testing_support::settle(host.navigator()));
  EXPECT_EQ(host.content()->grab().toImage(), before);
}

TEST_F(HomeScreenTest, BrandColourTintsAndWhiteCardArePaintedExactly) {
  startApp();
  QWidget* root = host.content();
  const QImage image = root->grab().toImage();
  const QRgb brand = zelvar::brandColor;

  EXPECT_EQ(image.pixel(4, 4), 0xFFEEF4FFu) << "page tint";
  const QRect card = rectIn(widget("homeCard"), root);
  EXPECT_EQ(image.pixel(card.left() + 12, card.center().y()), 0xFFFFFFFFu) << "card";
  const QRect button = rectIn(widget("openPlatformButton"), root);
  EXPECT_EQ(image.pixel(button.left() + 24, button.center().y()), brand) << "filled button";
  const QRect icon = rectIn(widget("emblemIcon"), root);
  // Smoothed edge pixels of the icon differ from the brand colour, so only exact matches are
  // counted, against a minimum instead of a fixed number.
  int brandPixels = 0;
  for (int y = icon.top(); y <= icon.bottom(); ++y)
    for (int x = icon.left(); x <= icon.right(); ++x) brandPixels += image.pixel(x, y) == brand;
  EXPECT_GT(brandPixels, 200) << "emblem icon strokes";
  const QRect tile = rectIn(widget("emblem"), root);
  EXPECT_EQ(image.pixel(tile.left() + 10, tile.top() + 45), 0xFFF2F6FEu) << "tile fill";
}

TEST_F(HomeScreenTest, DarkDesktopAndForeignLanguageRenderTheSameImage) {
  startApp();
  const QImage reference = host.content()->grab().toImage();

  // A dark desktop palette and style, and an Uzbek/Russian user, must change nothing.
  QPalette dark;
  dark.setColor(QPalette::Window, Qt::black);
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, Qt::black);
  dark.setColor(QPalette::Text, Qt::white);
  dark.setColor(QPalette::Button, Qt::darkGray);
  dark.setColor(QPalette::ButtonText, Qt::white);
  const QPalette saved = QApplication::palette();
  QApplication::setPalette(dark);
  // The second view shows the same shell description, so a changed image could come only from the
  // palette set above or from the dark, high-contrast and language settings passed here.
  const material::AppShell shell = host.shell()->shell();
  material::ShellView other(shell, {.dark = true, .highContrast = true}, {"uz-Latn-UZ", "ru-RU"});
  // QImage equality includes the size, so the second view has to match the first.
  other.resize(host.content()->size());
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  const QImage image = other.grab().toImage();
  // The palette belongs to the whole process, so it is put back, but only once the image has been
  // taken under the dark one.
  QApplication::setPalette(saved);

  EXPECT_EQ(other.shellLocale(), QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(other.layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(image, reference);
}

TEST_F(HomeScreenTest, TextsAreSetInSoraWithTheirOwnWeights) {
  if (!QFontDatabase::families().contains("Sora")) GTEST_SKIP() << "the Sora font is not installed";
  startApp();
  // QFontInfo tells which font was really matched, where QFont would repeat the request, so a
  // silent fallback to another family or weight fails here.
  const QFontInfo title(widget("title")->font());
  const QFontInfo body(widget("description")->font());
  EXPECT_EQ(title.family(), "Sora");
  EXPECT_EQ(title.styleName(), "ExtraBold");
  EXPECT_EQ(body.family(), "Sora");
  EXPECT_EQ(body.styleName(), "Regular");
}

TEST_F(HomeScreenTest, ButtonsAreNamedForScreenReadersAndTabMovesBetweenThem) {
  startApp();
  for (const char* name : {"openPlatformButton", "aboutButton"}) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget(name));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), qobject_cast<QAbstractButton*>(widget(name))->text());
  }
  QAccessibleInterface* title = QAccessible::queryAccessibleInterface(widget("title"));
  EXPECT_EQ(title->role(), QAccessible::Heading);
  EXPECT_EQ(title->text(QAccessible::Name), "Zelvar");
  // The emblem is decoration: nothing of it is in the tree.
  const auto reachable = testing_support::accessibleObjects(host.content());
  // Finding the title first shows that the collected list does hold the screen's elements; without
  // that, the emblem's absence would prove nothing.
  EXPECT_NE(std::find(reachable.begin(), reachable.end(), widget("title")), reachable.end());
  for (const char* name : {"emblem", "emblemIcon"})
    EXPECT_EQ(std::find(reachable.begin(), reachable.end(), widget(name)), reachable.end()) << name;

  // QApplication::focusWidget() is null while no window of the application is active, and the key
  // clicks below are sent to it. The second Tab wraps around to the first button, as the page has
  // no other stop.
  host.content()->activateWindow();
  widget("openPlatformButton")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), widget("aboutButton"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), widget("openPlatformButton"));
}

}  // namespace
}  // namespace zelvar_test
