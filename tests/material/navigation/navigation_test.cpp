#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QFocusFrame>
#include <QTest>

#include "material/navigation/dialog_route.h"
#include "material/navigation/navigator.h"
#include "material/navigation/page_route.h"
#include "material/widgets/button.h"
#include "material/widgets/column.h"
#include "material/widgets/dialog.h"
#include "material/widgets/text.h"
#include "support/test_host.h"

namespace {

// What the page stack holds when the input arrives. Each route above the home page was
// opened from the second control of the route below it, which had the focus.
enum class Stack { home, dialog, page, pageOverDialog };

// One key press, or one click at whatever the window shows at a place.
struct Input {
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  const char* clickOn = nullptr;  // the object whose centre is clicked, or "veil" for a corner
};

Input key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return {.key = k, .modifiers = modifiers};
}
Input clickOn(const char* name) { return {.clickOn = name}; }

struct Case {
  const char* name;
  Stack stack;
  std::vector<Input> inputs;
  int depth;
  std::string focus;                 // the focused widget's objectName
  std::vector<std::string> visible;  // the routes that can be seen, bottom first
  std::vector<std::string> pressed = {};
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Input escape = key(Qt::Key_Escape);
const Input altLeft = key(Qt::Key_Left, Qt::AltModifier);
const Input tab = key(Qt::Key_Tab);
const Input backtab = key(Qt::Key_Tab, Qt::ShiftModifier);

// A bare page stack in a window: a home page, a dialog and a page, two buttons on each.
class NavigationTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    theme.dialogs.transitionMs = 40;
    theme.pages.transitionMs = 40;
    window.resize(480, 360);
    navigator.resize(window.size());
    navigator.push(route(new material::PageRoute(navigator, controls("home"), false), "homeRoute"), 0);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  std::unique_ptr<QWidget> button(const QString& name) {
    return std::make_unique<material::Button>(
        context(),
        material::Button::Options{.label = name,
                                  .onPressed = [this, name] { pressed.push_back(name.toStdString()); },
                                  .objectName = name});
  }
  std::unique_ptr<QWidget> controls(const QString& prefix) {
    return std::make_unique<material::Column>(material::Column::Options{
        .children = {{.widget = button(prefix + "First").release()},
                     {.widget = button(prefix + "Second").release(), .gapBefore = 8}},
        .objectName = prefix + "Page",
    });
  }
  std::unique_ptr<QWidget> dialog() {
    return std::make_unique<material::Dialog>(
        context(),
        material::Dialog::Options{
            .content = {new material::Text(context(), {.text = "A dialog", .objectName = "dialogText"})},
            .actions = {button("dialogFirst").release(), button("dialogSecond").release()},
            .objectName = "dialog",
        });
  }
  static material::Route* route(material::Route* r, const QString& name) {
    r->setObjectName(name);
    return r;
  }
  material::BuildContext context() { return {theme, &navigator}; }

  // Focuses `opener` as a click would, then lays `r` over the stack and waits until it is in.
  void open(const char* opener, material::Route* r) {
    find(opener)->setFocus(Qt::MouseFocusReason);
    navigator.push(r, 40);
    ASSERT_TRUE(testing_support::settle(navigator));
  }
  void build(Stack stack) {
    find("homeSecond")->setFocus(Qt::MouseFocusReason);
    if (stack == Stack::dialog || stack == Stack::pageOverDialog)
      open("homeSecond", route(new material::DialogRoute(navigator, dialog()), "dialogRoute"));
    if (stack == Stack::page)
      open("homeSecond", route(new material::PageRoute(navigator, controls("page")), "pageRoute"));
    if (stack == Stack::pageOverDialog)
      open("dialogSecond", route(new material::PageRoute(navigator, controls("page")), "pageRoute"));
  }

  void send(const Input& input) {
    if (!input.clickOn) {
      QTest::keyClick(QApplication::focusWidget(), input.key, input.modifiers);
      return;
    }
    QPoint at(5, 5);
    if (QString(input.clickOn) != "veil") {
      QWidget* place = find(input.clickOn);
      at = place->mapTo(&window, place->rect().center());
    }
    QWidget* target = window.childAt(at);
    ASSERT_TRUE(target) << input.clickOn;
    testing_support::click(target, target->mapFrom(&window, at));
  }

  QWidget* find(const QString& name) const { return navigator.findChild<QWidget*>(name); }
  std::vector<std::string> visibleRoutes() const {
    std::vector<std::string> names;
    for (int i = 0; i < navigator.depth(); ++i)
      if (navigator.routeAt(i)->isVisible())
        names.push_back(navigator.routeAt(i)->objectName().toStdString());
    return names;
  }

  material::Theme theme = material::Theme::fromSeed(0xFF0B63F6, "Sora");
  QWidget window;  // the navigator's parent, declared first so that it outlives it
  material::Navigator navigator{theme, &window};
  std::vector<std::string> pressed;
};

TEST_P(NavigationTest, InputOnTheStackLeavesTheExpectedTopFocusAndView) {
  const Case& c = GetParam();
  const QImage home = window.grab().toImage();
  // The same, but for the ring and focus layer that a key shows around the focused control.
  find("homeSecond")->setFocus(Qt::TabFocusReason);
  const QImage homeByKey = window.grab().toImage();
  find("homeSecond")->clearFocus();
  build(c.stack);
  for (const Input& input : c.inputs) {
    send(input);
    ASSERT_TRUE(testing_support::settle(navigator));
    // Keyboard focus never strays below the top route.
    EXPECT_TRUE(navigator.top()->isAncestorOf(QApplication::focusWidget()));
  }
  EXPECT_EQ(navigator.depth(), c.depth);
  ASSERT_TRUE(QApplication::focusWidget());
  EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.focus);
  EXPECT_EQ(visibleRoutes(), c.visible);
  EXPECT_EQ(pressed, c.pressed);
  // The focused control shows its focus ring after a key, never after a click.
  std::vector<std::string> rings;
  for (QFocusFrame* ring : window.findChildren<QFocusFrame*>())
    if (ring->isVisible() && ring->widget()) rings.push_back(ring->widget()->objectName().toStdString());
  EXPECT_EQ(rings, c.inputs.back().clickOn ? std::vector<std::string>{} : std::vector<std::string>{c.focus});
  // Back where it started, the window looks as it did before anything was opened.
  if (c.depth == 1 && c.focus == "homeSecond") {
    EXPECT_EQ(window.grab().toImage(), c.inputs.back().clickOn ? home : homeByKey);
  }
}

const std::vector<std::string> homeOnly = {"homeRoute"};
const std::vector<std::string> homeAndDialog = {"homeRoute", "dialogRoute"};
const std::vector<std::string> pageOnly = {"pageRoute"};

INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationTest,
    ::testing::Values(
        Case{"escapeOnHomeDoesNothing", Stack::home, {escape}, 1, "homeSecond", homeOnly},
        Case{"altLeftOnHomeDoesNothing", Stack::home, {altLeft}, 1, "homeSecond", homeOnly},
        Case{"tabOnHomeWrapsWithinIt", Stack::home, {tab}, 1, "homeFirst", homeOnly},
        Case{"escapeOnDialogReturnsFocusToItsOpener", Stack::dialog, {escape}, 1, "homeSecond", homeOnly},
        Case{"altLeftOnDialogDoesNothing", Stack::dialog, {altLeft}, 2, "dialogFirst", homeAndDialog},
        Case{"veilClickClosesDialog", Stack::dialog, {clickOn("veil")}, 1, "homeSecond", homeOnly},
        // The covered button's place belongs to the veil: the dialog closes, the button stays unpressed.
        Case{"clickOverCoveredButtonReachesOnlyTheVeil",
             Stack::dialog,
             {clickOn("homeFirst")},
             1,
             "homeSecond",
             homeOnly},
        // A click inside that hits no control keeps the dialog; the route itself takes the focus.
        Case{"clickOnDialogTextKeepsIt",
             Stack::dialog,
             {clickOn("dialogText")},
             2,
             "dialogRoute",
             homeAndDialog},
        Case{"clickOnDialogSurfaceKeepsIt",
             Stack::dialog,
             {clickOn("dialog")},
             2,
             "dialogRoute",
             homeAndDialog},
        Case{"tabStaysInsideDialog", Stack::dialog, {tab, tab, tab}, 2, "dialogSecond", homeAndDialog},
        Case{"backtabStaysInsideDialog", Stack::dialog, {backtab}, 2, "dialogSecond", homeAndDialog},
        Case{"escapeOnPageReturnsHome", Stack::page, {escape}, 1, "homeSecond", homeOnly},
        Case{"altLeftOnPageReturnsHome", Stack::page, {altLeft}, 1, "homeSecond", homeOnly},
        Case{"tabStaysInsidePage", Stack::page, {tab, tab, tab}, 2, "pageSecond", pageOnly},
        Case{"altLeftOnPageOverDialogReturnsToDialog",
             Stack::pageOverDialog,
             {altLeft},
             2,
             "dialogSecond",
             homeAndDialog},
        Case{"twoEscapesFromPageOverDialogReturnHome",
             Stack::pageOverDialog,
             {escape, escape},
             1,
             "homeSecond",
             homeOnly},
        Case{"tabOnPageOverDialogStaysInsidePage",
             Stack::pageOverDialog,
             {tab, backtab, backtab},
             3,
             "pageSecond",
             pageOnly}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
