// Input as a hurried user gives it: bursts of clicks and keys that land while the page stack
// is still fading a route in or out. Whatever the script, the stack stays one the About dialog
// allows, no fading route piles up on another, every activation of "Platformani ochish" opens
// once, and the window paints promptly once the input stops.

#include "app/app_constants.h"
#include "app_test_fixture.h"
#include "material/about/license_page.h"
#include "material/navigation/dialog_route.h"
#include "material/navigation/page_route.h"
#include "plugins/url_launcher/url_launcher_platform.h"

namespace zelvar_test {
namespace {

// Answers every can-open request with no at once, counting them: one per run of the open
// action.
class CountingLauncher final : public url_launcher::UrlLauncherPlatform {
 public:
  explicit CountingLauncher(int& count) : UrlLauncherPlatform(token()), count_(count) {}
  async::Future<bool> canLaunch(const QString&) override {
    ++count_;
    return async::makeReadyFuture(false);
  }
  async::Future<bool> launch(const QString&, url_launcher::LaunchMode) override {
    ADD_FAILURE() << "opened after a no";
    return async::makeReadyFuture(false);
  }

 private:
  int& count_;
};

// Counts the paints the window gets.
class PaintCounter final : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

enum class Stack { home, dialog, licences };

struct Input {
  enum Kind { clickAt, key } kind;
  const char* at = nullptr;  // clickAt: the widget whose place is clicked, or null for the veil's corner
  Qt::Key keyCode = Qt::Key_unknown;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Inputs sent `repeat` times over, `gapMs` apart, from a settled `start` with `focus` focused.
struct Script {
  const char* name;
  Stack start = Stack::home;
  const char* focus = nullptr;
  std::vector<Input> inputs;
  int repeat = 1;
  int gapMs = 100;
  std::vector<Stack> endsIn = {Stack::home, Stack::dialog};  // the settled stacks it may end in
  const char* homeFocus = "aboutButton";                     // focus, once settled at home
  int opens = 0;                                             // runs of the open action
};

void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }

Input clickOn(const char* name) { return {.kind = Input::clickAt, .at = name}; }
Input clickVeil() { return {.kind = Input::clickAt}; }
Input press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return {.kind = Input::key, .keyCode = key, .modifiers = modifiers};
}

class HurriedInputTest : public AppTest, public ::testing::WithParamInterface<Script> {
 protected:
  void SetUp() override {
    url_launcher::UrlLauncherPlatform::setInstance(std::make_unique<CountingLauncher>(opens));
    startApp();
    host.content()->activateWindow();
    host.content()->installEventFilter(&paints);
  }

  material::Navigator& navigator() const { return host.navigator(); }

  // The stack is home, home + dialog, or home + dialog + licence page, and at most one route
  // that has left it is still fading out.
  void expectAllowedStack(const char* when) const {
    const int depth = navigator().depth();
    ASSERT_TRUE(depth >= 1 && depth <= 3) << when << ": depth " << depth;
    EXPECT_EQ(navigator().routeAt(0)->objectName(), "pageRoute") << when;
    if (depth >= 2) {
      EXPECT_TRUE(qobject_cast<material::DialogRoute*>(navigator().routeAt(1))) << when;
    }
    if (depth == 3) {
      EXPECT_TRUE(navigator().routeAt(2)->findChild<material::LicensePage*>()) << when;
    }
    const auto routes = navigator().findChildren<material::Route*>(Qt::FindDirectChildrenOnly);
    EXPECT_LE(routes.size(), depth + 1) << when << ": routes still fading out pile up";
  }

  Stack stack() const { return static_cast<Stack>(navigator().depth() - 1); }

  // Sends a click to whatever the window shows at the place of `name` (or at the veil's corner).
  void clickAt(const char* name) {
    QWidget* window = host.content();
    QPoint place(5, 5);
    if (name) {
      QWidget* target = widget(name);
      place = target->mapTo(window, target->rect().center());
    }
    QWidget* under = window->childAt(place);
    testing_support::click(under ? under : window, (under ? under : window)->mapFrom(window, place));
  }

  void send(const Input& input) {
    if (input.kind == Input::clickAt)
      clickAt(input.at);
    else
      QTest::keyClick(QApplication::focusWidget(), input.keyCode, input.modifiers);
  }

  void reach(Stack wanted) {
    if (wanted != Stack::home) {
      testing_support::click(widget("aboutButton"));
      ASSERT_TRUE(testing_support::settle(navigator()));
    }
    if (wanted == Stack::licences) {
      testing_support::click(navigator().top()->findChild<QWidget*>("viewLicensesButton"));
      ASSERT_TRUE(testing_support::settle(navigator()));
    }
    ASSERT_EQ(stack(), wanted);
  }

  int opens = 0;
  PaintCounter paints;
};

TEST_P(HurriedInputTest, EndsInAnAllowedStateAndStaysResponsive) {
  const Script& script = GetParam();
  ASSERT_NO_FATAL_FAILURE(reach(script.start));
  if (script.focus) {
    QWidget* focus = testing_support::find(navigator().top(), script.focus);
    ASSERT_TRUE(focus);
    focus->setFocus(Qt::TabFocusReason);
  }

  for (int round = 0; round < script.repeat; ++round) {
    for (const Input& input : script.inputs) {
      send(input);
      ASSERT_NO_FATAL_FAILURE(expectAllowedStack("during the script"));
      QTest::qWait(script.gapMs);
    }
  }

  // A frame still comes after the input stops, however much came before. (How soon is the
  // benchmarks' business, not a loaded test machine's.)
  const int paintsBefore = paints.paints;
  host.content()->update();
  ASSERT_TRUE(QTest::qWaitFor([&] { return paints.paints > paintsBefore; }, 10000))
      << "the window did not paint after the input";

  ASSERT_TRUE(testing_support::settle(navigator(), 5000));
  ASSERT_NO_FATAL_FAILURE(expectAllowedStack("settled"));
  EXPECT_TRUE(std::ranges::find(script.endsIn, stack()) != script.endsIn.end())
      << "ended at depth " << navigator().depth();
  EXPECT_EQ(opens, script.opens);
  // Focus is back where it was before the route that left last came in, or on the first
  // control of the one that came in last.
  QWidget* focus = QApplication::focusWidget();
  ASSERT_TRUE(focus);
  const char* const focusFor[] = {script.homeFocus, "viewLicensesButton", "backButton"};
  EXPECT_EQ(focus->objectName(), focusFor[navigator().depth() - 1]);

  // The window still answers: Escape takes it home, and the home screen takes input again.
  while (navigator().depth() > 1) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(testing_support::settle(navigator()));
  }
  testing_support::click(widget("aboutButton"));
  ASSERT_TRUE(testing_support::settle(navigator()));
  EXPECT_EQ(stack(), Stack::dialog);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, HurriedInputTest,
    ::testing::Values(
        // Every other click lands on the veil of the dialog the click before opened.
        Script{.name = "FiveHundredClicksOnAbout",
               .inputs = {clickOn("aboutButton")},
               .repeat = 500,
               .gapMs = 4},
        Script{.name = "ClicksOnAboutAndOnTheVeil",
               .inputs = {clickOn("aboutButton"), clickVeil()},
               .repeat = 250,
               .gapMs = 4},
        Script{.name = "TwentyClicksOnAboutFiftyMsApart",
               .inputs = {clickOn("aboutButton")},
               .repeat = 20,
               .gapMs = 50},
        // Into the licence page and back out before it is in; the second Return is dropped
        // while the page still fades out, or opens it once more if the page has gone.
        Script{.name = "ReturnEscapeReturnInTheDialog",
               .start = Stack::dialog,
               .focus = "viewLicensesButton",
               .inputs = {press(Qt::Key_Return), press(Qt::Key_Escape), press(Qt::Key_Return)},
               .gapMs = 10,
               .endsIn = {Stack::dialog, Stack::licences}},
        Script{.name = "TenReturnsOnOpen",
               .focus = "openPlatformButton",
               .inputs = {press(Qt::Key_Return)},
               .repeat = 10,
               .endsIn = {Stack::home},
               .homeFocus = "openPlatformButton",
               .opens = 10},
        Script{.name = "TenKeypadEntersOnOpen",
               .focus = "openPlatformButton",
               .inputs = {press(Qt::Key_Enter, Qt::KeypadModifier)},
               .repeat = 10,
               .endsIn = {Stack::home},
               .homeFocus = "openPlatformButton",
               .opens = 10},
        Script{.name = "TenSpacesOnOpen",
               .focus = "openPlatformButton",
               .inputs = {press(Qt::Key_Space)},
               .repeat = 10,
               .endsIn = {Stack::home},
               .homeFocus = "openPlatformButton",
               .opens = 10}),
    [](const ::testing::TestParamInfo<Script>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zelvar_test
