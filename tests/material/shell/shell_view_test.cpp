#include "material/shell/shell_view.h"

#include <memory>
#include <optional>

#include <QFont>

#include <gtest/gtest.h>

#include "material/shell/stateless_screen.h"

namespace {

// A home page that reads the theme as it goes, as a widget that repaints or restyles itself
// during the shell's teardown would, and hands its build context out.
class ThemeReader final : public QWidget {
 public:
  explicit ThemeReader(const material::BuildContext& context) : context_(context) {}
  ~ThemeReader() override { fontAtTeardown = context_.theme().text.bodyMedium.font(); }

  static inline std::optional<QFont> fontAtTeardown;

 private:
  material::BuildContext context_;
};

class KeptContextHome final : public material::StatelessScreen {
 public:
  std::unique_ptr<QWidget> build(const material::BuildContext& context) const override {
    kept.emplace(context);
    return std::make_unique<ThemeReader>(context);
  }
  mutable std::optional<material::BuildContext> kept;
};

// Under the sanitizer build these read freed memory if the theme goes before the page stack,
// or with the shell.
TEST(ShellViewTest, TheThemeOutlivesThePageStackAndTheShellInItsContexts) {
  const KeptContextHome home;
  material::AppShell shell{.title = QStringLiteral("Shell")};
  shell.theme.text.bodyMedium.family = QStringLiteral("Teardown Sans");
  shell.home = &home;
  auto view = std::make_unique<material::ShellView>(shell, material::HostAppearance{}, QStringList{});
  ASSERT_TRUE(home.kept.has_value());
  ThemeReader::fontAtTeardown.reset();
  view.reset();
  ASSERT_TRUE(ThemeReader::fontAtTeardown.has_value());
  EXPECT_EQ(ThemeReader::fontAtTeardown->family(), QStringLiteral("Teardown Sans"));
  EXPECT_EQ(home.kept->theme().text.bodyMedium.font().family(), QStringLiteral("Teardown Sans"));
  EXPECT_EQ(home.kept->navigator(), nullptr);
}

}  // namespace
