#include <QApplication>

#include "app/app_constants.h"
#include "app_test_fixture.h"

namespace zelvar_test {
namespace {

using StartupTest = AppTest;

TEST_F(StartupTest, MainOnlyQueuesWorkAndTheEventLoopDoesTheRest) {
  material::Binding::ensureInitialized().setHost(&host);
  zelvar::main();

  // When main returns: nothing built, nothing drawn, the style still on its way.
  EXPECT_EQ(host.contentCount, 0);
  EXPECT_TRUE(host.styles.empty());
  EXPECT_TRUE(host.label.isEmpty());
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<material::ShellView*>(w));

  ASSERT_TRUE(QTest::qWaitFor([&] { return host.content() != nullptr; }, 10000));
  EXPECT_EQ(host.contentCount, 1);
  ASSERT_EQ(host.styles.size(), 1u);
  EXPECT_EQ(host.styles.front(), (material::SystemOverlayStyle{
                                     .statusBarColor = QColor::fromRgba(zelvar::brandColor),
                                     .statusBarIconBrightness = material::Brightness::light,
                                 }));
  EXPECT_EQ(host.label, "Zelvar");
  // The theme's primary, made opaque, travels with the label; it is not the brand colour.
  EXPECT_EQ(host.labelColor.rgba(), 0xFF4A5C92u);
}

TEST_F(StartupTest, PreparingTheToolkitTwiceChangesNothing) {
  material::Binding& first = material::Binding::ensureInitialized();
  startApp();
  EXPECT_EQ(&material::Binding::ensureInitialized(), &first);
  EXPECT_EQ(qApp->findChildren<material::Binding*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(StartupTest, AHostThatGoesIsForgottenBeforeTheQueuedStyleReachesIt) {
  auto& binding = material::Binding::ensureInitialized();
  {
    testing_support::TestHost gone;
    binding.setHost(&gone);
    binding.setSystemOverlayStyle({.statusBarColor = Qt::red});
  }
  EXPECT_EQ(binding.host(), nullptr);
  // The queued delivery finds no host (ASan sees any use of the old one).
  QCoreApplication::sendPostedEvents(&binding);
  EXPECT_EQ(binding.host(), nullptr);
}

}  // namespace
}  // namespace zelvar_test
