// Test entry for suites that need a QApplication (offscreen or under Xvfb).
#include <gtest/gtest.h>
#include <QApplication>
#ifdef _WIN32
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#endif

int main(int argc, char** argv) {
  QApplication app(argc, argv);
#ifdef _WIN32
  // The Sora faces the Windows build puts beside the executables, as the program registers them.
  const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
  for (const QString& name : fonts.entryList({QStringLiteral("*.otf")}, QDir::Files))
    if (QFile file(fonts.filePath(name)); file.open(QIODevice::ReadOnly))
      QFontDatabase::addApplicationFontFromData(file.readAll());
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
