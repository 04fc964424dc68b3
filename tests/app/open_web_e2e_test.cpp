// The real program, its real plug-in registration and the desktop's real launcher, in a
// throw-away desktop session. The session must be set up before Qt and GIO read the
// environment, so this suite has its own main, run once per scenario:
//   --scenario=browser     a fake default browser records what it is asked to open
//   --scenario=no-handler  no application opens web addresses
#include <iostream>
#include <sstream>
#include <string_view>

#include <QApplication>

#include <gtest/gtest.h>

#include "app/app_constants.h"
#include "app_test_fixture.h"
#include "plugins/generated_plugin_registrant.h"
#include "support/desktop_sandbox.h"

namespace zelvar_test {
namespace {

const DesktopSandbox* theSandbox = nullptr;

class OpenWebEndToEndTest : public AppTest {
 protected:
  void SetUp() override { startApp(); }
  void TearDown() override {
    EXPECT_EQ(theSandbox->tripwire(), "") << "a fallback browser command ran";
    AppTest::TearDown();
  }
  void press() { testing_support::click(widget("openPlatformButton")); }
};

TEST_F(OpenWebEndToEndTest, BrowserPressOpensThePlatformAddressOnce) {
  press();
  ASSERT_TRUE(QTest::qWaitFor([] { return !theSandbox->recorded().empty(); }, 10000));
  QTest::qWait(300);  // a second, unwanted launch would show up here
  EXPECT_EQ(theSandbox->recorded(), std::string(zelvar::platformUrl) + "\n");
  EXPECT_EQ(host.navigator().depth(), 1);
}

TEST_F(OpenWebEndToEndTest, NoHandlerPressOpensNothingAndTheAppCarriesOn) {
  press();
  press();
  QTest::qWait(500);
  EXPECT_EQ(theSandbox->recorded(), "");
  // Still alive and answering input.
  testing_support::click(widget("aboutButton"));
  ASSERT_TRUE(testing_support::settle(host.navigator()));
  EXPECT_EQ(host.navigator().depth(), 2);
}

}  // namespace
}  // namespace zelvar_test

int main(int argc, char** argv) {
  std::string_view scenario = "browser";
  for (int i = 1; i < argc; ++i)
    if (std::string_view arg(argv[i]); arg.starts_with("--scenario=")) scenario = arg.substr(11);
  if (scenario != "browser" && scenario != "no-handler") {
    std::cerr << "unknown scenario " << scenario << '\n';
    return 2;
  }
  DesktopSandbox desktop({.browser = scenario == "browser"});
  desktop.enter();
  zelvar_test::theSandbox = &desktop;

  QApplication app(argc, argv);
  // As the host does: the plug-ins first, from the generated registrant.
  std::ostringstream console;
  std::streambuf* saved = std::cout.rdbuf(console.rdbuf());
  registerPlugins();
  std::cout.rdbuf(saved);
  if (!console.str().empty()) {
    std::cerr << "registration failed: " << console.str();
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(filter, scenario == "browser" ? "*.Browser*" : "*.NoHandler*");
  return RUN_ALL_TESTS();
}
