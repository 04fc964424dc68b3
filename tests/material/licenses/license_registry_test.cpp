/*
 * Checks that loading license notices turns bad input into entries that explain the problem,
 * instead of failing or dropping them. Most tests write an index.json and its text files into a
 * temporary folder, load that folder and compare the packages in index order. A notice is expected
 * to carry either a text or an error, with the other one empty. The last test loads the notices
 * built into the program.
 */
#include "material/licenses/license_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace material {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

using Files = std::map<QString, QByteArray>;  // name -> bytes

// Writes the files into a fresh folder.
class Fixture {
 public:
  // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
  // does not allow. Each QFile closes at the end of its loop pass, so the bytes are on disk before
  // a test loads them.
  explicit Fixture(const Files& files) {
    for (const auto& [name, bytes] : files) {
      QFile file(dir_.filePath(name));
      EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
      file.write(bytes);
    }
  }
  QString path() const { return dir_.path(); }

 private:
  // Deletes the folder when destroyed, so the fixture must stay alive until loading is done.
  QTemporaryDir dir_;
};

std::string str(const QString& s) { return s.toStdString(); }

// The index mixes one good package with seven that each have a fault. A bad entry must neither
// stop the load nor shift the ones after it.
TEST(LicenseRegistryTest, ReadsGoodNoticesAndReportsEachBadOneInItsPlace) {
  const Fixture fixture(Files{
      {"index.json", R"([
        {"name": "Good", "licenses": ["good-1.txt", "good-2.txt"]},
        {"name": "Missing", "licenses": ["missing.txt"]},
        {"name": "Empty", "licenses": ["empty.txt", "blank.txt"]},
        {"name": "Latin-1", "licenses": ["latin1.txt"]},
        {"name": "Escapes", "licenses": ["../index.json", "sub/x.txt", 7]},
        {"name": "No list"},
        {"licenses": ["good-1.txt"]},
        "not an object"
      ])"},
      {"good-1.txt", "Copyright \xc2\xa9 2024 Someone\r\nPermission is granted.\r\n"},
      {"good-2.txt", "\xef\xbb\xbfSecond license"},
      {"empty.txt", ""},
      {"blank.txt", " \n\t\n"},
      {"latin1.txt", "Copyright \xa9 2024"},
  });

  const auto packages = LicenseRegistry::load(fixture.path());

  // Stops the test here if the count is off, since the indexing below would run past the end.
  ASSERT_THAT(packages, SizeIs(8));
  EXPECT_EQ(str(packages[0].name), "Good");
  ASSERT_THAT(packages[0].notices, SizeIs(2));
  // The file has CRLF line ends; the loaded text has plain LF.
  EXPECT_EQ(str(packages[0].notices[0].text), "Copyright \xc2\xa9 2024 Someone\nPermission is granted.\n");
  EXPECT_EQ(str(packages[0].notices[1].text), "Second license");  // BOM dropped
  for (const auto& notice : packages[0].notices) EXPECT_THAT(str(notice.error), IsEmpty());

  // Each notice: its error contains `error`, or, where error is empty, its text contains `text`.
  struct Want {
    // An empty error means that the notice must load, as with the second notice of "Package 7":
    // the package lacks a name, yet its text is still read.
    std::string error;
    std::string text{};
  };
  // Nameless entries are called after their position counted from 1, so the seventh entry becomes
  // "Package 7". In "Latin-1", the lone byte 0xA9 is a UTF-8 continuation byte without a lead
  // byte, hence invalid.
  const std::vector<std::pair<std::string, std::vector<Want>>> rest = {
      {"Missing", {{"missing.txt could not be read: not found"}}},
      {"Empty", {{"empty.txt is empty"}, {"blank.txt is empty"}}},
      {"Latin-1", {{"latin1.txt is not valid UTF-8"}}},
      {"Escapes",
       {{"invalid license file \"../index.json\""},
        {"invalid license file \"sub/x.txt\""},
        {"not a string"}}},
      {"No list", {{"lists no license texts"}}},
      {"Package 7", {{"no name"}, {"", "Permission is granted."}}},
      {"Package 8", {{"not an object"}}},
  };
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const auto& [name, wants] = rest[i];
    // Package 0 is the good one checked above, so rest[0] matches packages[1].
    const LicensePackage& package = packages[i + 1];
    SCOPED_TRACE(name);
    EXPECT_EQ(str(package.name), name);
    ASSERT_THAT(package.notices, SizeIs(wants.size()));
    for (std::size_t n = 0; n < wants.size(); ++n) {
      const LicenseNotice& notice = package.notices[n];
      if (wants[n].error.empty()) {
        EXPECT_THAT(str(notice.error), IsEmpty());
        EXPECT_THAT(str(notice.text), HasSubstr(wants[n].text));
      } else {
        EXPECT_THAT(str(notice.error), HasSubstr(wants[n].error));
        EXPECT_THAT(str(notice.text), IsEmpty());
      }
    }
  }
}

TEST(LicenseRegistryTest, ABrokenIndexBecomesOneExplainingEntry) {
  struct Case {
    const char* label;
    Files files;
    const char* error;
  };
  // The "missing" case has no files, but its folder still exists, so only the index is absent. The
  // byte 0xFF never occurs in valid UTF-8.
  const std::vector<Case> cases = {
      {"missing", {}, "could not be read: not found"},
      {"malformed", {{"index.json", "[{\"name\": \"A\", "}}, "is not valid JSON"},
      {"not UTF-8 JSON", {{"index.json", "[\"\xff\"]"}}, "is not valid JSON"},
      {"object", {{"index.json", "{\"name\": \"A\"}"}}, "is not a JSON array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Fixture fixture(c.files);
    const auto packages = LicenseRegistry::load(fixture.path());
    ASSERT_THAT(packages, SizeIs(1));
    EXPECT_EQ(str(packages[0].name), "License notices");
    ASSERT_THAT(packages[0].notices, SizeIs(1));
    EXPECT_THAT(str(packages[0].notices[0].error), HasSubstr(c.error));
    // The message must also name the file at fault.
    EXPECT_THAT(str(packages[0].notices[0].error), HasSubstr("index.json"));
    EXPECT_THAT(str(packages[0].notices[0].text), IsEmpty());
  }
}

#ifdef Q_OS_UNIX
// A FIFO named as a notice must not block the reader on open().
TEST(LicenseRegistryTest, RefusesANoticeThatIsNotARegularFile) {
  const Fixture fixture(Files{{"index.json", R"([{"name": "Odd", "licenses": ["fifo", "dir"]}])"}});
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a loader
  // that simply opened it would hang the test.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fixture.path() + "/fifo").constData(), 0600), 0);
  // A directory also exists under its name, so checking for existence alone would not refuse it.
  ASSERT_TRUE(QDir(fixture.path()).mkdir("dir"));

  const auto packages = LicenseRegistry::load(fixture.path());

  ASSERT_THAT(packages, SizeIs(1));
  ASSERT_THAT(packages[0].notices, SizeIs(2));
  for (const auto& notice : packages[0].notices) {
    EXPECT_THAT(str(notice.error), HasSubstr("not a regular file"));
  }
}
#endif

// The notices this build packed: every package the manifest ships here reads as text.
TEST(LicenseRegistryTest, LoadsThePackedNotices) {
  // Without a folder argument, load reads the packed notices.
  const auto packages = LicenseRegistry::load();

  ASSERT_THAT(packages, Not(IsEmpty()));
  bool hasIcons = false;
  for (const auto& package : packages) {
    SCOPED_TRACE(str(package.name));
    hasIcons = hasIcons || package.name == QLatin1String("Material Design icons");
    // An empty list would let the loop below pass without checking anything.
    ASSERT_THAT(package.notices, Not(IsEmpty()));
    for (const auto& notice : package.notices) {
      EXPECT_THAT(str(notice.error), IsEmpty());
      EXPECT_THAT(str(notice.text), Not(IsEmpty()));
    }
  }
  EXPECT_TRUE(hasIcons);
}

}  // namespace
}  // namespace material
