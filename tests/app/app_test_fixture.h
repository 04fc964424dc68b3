#pragma once

#include <gtest/gtest.h>

#include "app/main.h"
#include "support/test_host.h"

namespace zelvar_test {

// Starts the program as the host would, on a test host, and waits for its first build.
class AppTest : public ::testing::Test {
 protected:
  void startApp(QSize size = {800, 600}) {
    host.size = size;
    material::Binding::ensureInitialized().setHost(&host);
    zelvar::main();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.content() != nullptr; }, 10000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.content()));
  }

  void TearDown() override { material::Binding::ensureInitialized().setHost(nullptr); }

  QWidget* widget(const char* name) const { return testing_support::find(host.content(), name); }

  testing_support::TestHost host;
};

}  // namespace zelvar_test
