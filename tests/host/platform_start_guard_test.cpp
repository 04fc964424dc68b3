#include "host/platform_start_guard.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace zelvar::host {
namespace {

Q_LOGGING_CATEGORY(testCategory, "zelvar.test")

// Messages held back during start-up come out as Qt itself prints them: with their category
// where they have one ("default" for a plain qWarning), and without a stray ": " where the
// pattern leaves the default category out or there is none at all. Each case runs in a fresh
// process, since Qt reads QT_MESSAGE_PATTERN once.
TEST(PlatformStartGuardDeathTest, ReplaysHeldMessagesWithTheirOwnCategory) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* name;
    const char* pattern;  // QT_MESSAGE_PATTERN, or null for Qt's default
    const char* expected;
  } cases[] = {
      {"Qt's default pattern", nullptr,
       "(^|\n)plain warning\nzelvar\\.test: categorised warning\nuncategorised warning\n"},
      {"the category spelled out", "[%{category}] %{message}",
       "(^|\n)\\[default\\] plain warning\n\\[zelvar\\.test\\] categorised warning\n\\[\\] uncategorised "
       "warning\n"},
      {"the category only where there is one", "%{if-category}<%{category}>%{endif}%{message}",
       "(^|\n)plain warning\n<zelvar\\.test>categorised warning\nuncategorised warning\n"},
  };
  qputenv("QT_FORCE_STDERR_LOGGING", "1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.pattern)
      qputenv("QT_MESSAGE_PATTERN", c.pattern);
    else
      qunsetenv("QT_MESSAGE_PATTERN");
    EXPECT_EXIT(
        {
          {
            PlatformStartGuard guard;
            qWarning("plain warning");
            qCWarning(testCategory, "categorised warning");
            qt_message_output(QtWarningMsg, QMessageLogContext(), QStringLiteral("uncategorised warning"));
          }
          std::fflush(stderr);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), c.expected);
  }
  qunsetenv("QT_MESSAGE_PATTERN");
  qunsetenv("QT_FORCE_STDERR_LOGGING");
}

}  // namespace
}  // namespace zelvar::host
