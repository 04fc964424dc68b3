/*
 * Replaces the machine-wide command for https links with a probe program, opens an address through
 * the launcher and compares what the probe wrote with that address, byte for byte. The fixture
 * reads the old command before overwriting it and writes it back afterwards. It needs
 * windows_probe.exe beside the test executable and the right to write under HKEY_LOCAL_MACHINE.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "plugins/url_launcher/answer.h"
#include "plugins/url_launcher/url_launcher_win.h"

namespace {

using url_launcher::LaunchMode;
using url_launcher::UrlLauncherWindows;

const wchar_t* const handlerKey = L"Software\\Classes\\https\\shell\\open\\command";

std::optional<std::wstring> readHandler() {
  wchar_t value[2048];
  // In bytes, not characters, as the registry call expects.
  DWORD size = sizeof(value);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, handlerKey, nullptr, RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(value);
}

// Creates the key if it is missing. The size is in bytes and includes the terminating null: a
// two-character command is stored as (2 + 1) * 2 = 6 bytes.
bool writeHandler(const std::wstring& command) {
  return RegSetKeyValueW(HKEY_LOCAL_MACHINE, handlerKey, nullptr, REG_SZ, command.c_str(),
                         static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Under Wine (whose classes are the machine's alone): the https handler is, for this test, the
// probe, which writes the address it is given to a file, as a browser would open it.
class UrlLauncherWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    saved = readHandler();
    const QString probe =
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/windows_probe.exe");
    // Checked before the registry is touched, so a missing probe leaves the old command in force.
    ASSERT_TRUE(QFile::exists(probe)) << probe.toStdString();
    ASSERT_TRUE(writeHandler(L"\"" + probe.toStdWString() + L"\" record \"" +
                             QDir::toNativeSeparators(opened).toStdWString() + L"\" \"%1\""));
  }
  void TearDown() override {
    if (saved) writeHandler(*saved);
  }

  QTemporaryDir folder;
  // Initialized from folder, so it must stay declared after it.
  QString opened = folder.filePath("opened.txt");
  std::optional<std::wstring> saved;
};

TEST_F(UrlLauncherWindowsTest, HandsTheAddressToTheSchemesHandlerThroughTheShell) {
  UrlLauncherWindows launcher;
  // The ampersand and %27 show whether the address survives intact: splitting it would lose the
  // tail, and decoding would turn %27 into an apostrophe.
  const QString url = "https://zelvar.uz/kurslar?til=uz&q=o%27qituvchi";
  const auto can = awaitAnswer(launcher.canLaunch(url));
  EXPECT_EQ(can.value, true) << can.error.value_or("");
  const auto answer =
      awaitAnswer(launcher.launch(url, LaunchMode::externalApplication), std::chrono::seconds(60));
  EXPECT_EQ(answer.value, true) << answer.error.value_or("");
  // The launcher's answer does not mean the probe has already written its file, so the file is
  // awaited separately.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(opened); }, 60000)) << "the handler never ran";
  QFile file(opened);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(), url.toStdString());
}

}  // namespace
