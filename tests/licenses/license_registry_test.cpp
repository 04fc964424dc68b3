/*
 * Gives LicenseRegistry::load folders of notices and checks the packages that come back. A
 * temporary folder normally holds an index.json that lists packages with their notice files, and
 * load turns its entries into packages in the same order. A package carries licences, errors to
 * show and problems meant for developers, and the tests check which of the three a bad input
 * reaches. The last test loads the notices packed with the build instead, so its outcome depends
 * on the platform and on what was packed.
 */
#include "licenses/license_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace licenses {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;

using Files = std::map<QString, QByteArray>;  // name -> bytes

// Writes the files into a fresh folder.
class Fixture {
 public:
  // EXPECT is used because a fatal ASSERT cannot return from a constructor. Each QFile is closed,
  // and so flushed, at the end of its round, so load sees complete files.
  explicit Fixture(const Files& files) {
    for (const auto& [name, bytes] : files) {
      QFile file(dir_.filePath(name));
      EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
      file.write(bytes);
    }
  }
  QString path() const { return dir_.path(); }

 private:
  // Deletes the folder together with the fixture, so a Fixture must outlive the load that reads
  // from it.
  QTemporaryDir dir_;
};

std::string str(const QString& s) { return s.toStdString(); }

std::vector<std::string> namesOf(const LicensePackage& package) {
  std::vector<std::string> names;
  for (const auto& license : package.licenses) names.push_back(str(license.name));
  return names;
}

constexpr char machineReadable[] =
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "\n"
    "Files: *\n"
    "Copyright: 2020 Someone\n"
    "License: MIT or Zlib\n"
    "\n"
    "License: MIT\n"
    " MIT text\n"
    "\n"
    "License: Zlib\n"
    " Zlib text\n";

TEST(LicenseRegistryTest, ReadsEachNoticeAsItsLicencesAndReportsEachBadOneInItsPlace) {
  // Byte escapes spell out the encodings: good-1.txt uses CRLF line ends, good-2.txt starts with a
  // byte order mark, and latin1.txt holds a lone A9 byte, which is not valid UTF-8. A hex escape
  // swallows the hex digits after it, so the space before 2024 has to stay.
  const Fixture fixture(Files{
      {"index.json", R"([
        {"name": "Good", "licenses": ["good-1.txt", "good-2.txt", "good-1-again.txt"]},
        {"name": "Debian", "licenses": ["debian.txt"]},
        {"name": "Broken", "licenses": ["broken.txt"]},
        {"name": "Missing", "licenses": ["missing.txt"]},
        {"name": "Empty", "licenses": ["empty.txt", "blank.txt"]},
        {"name": "Latin-1", "licenses": ["latin1.txt"]},
        {"name": "Escapes", "licenses": ["../index.json", "sub/x.txt", 7]},
        {"name": "No list"},
        {"licenses": ["good-1.txt"]},
        "not an object"
      ])"},
      {"good-1.txt", "Copyright \xc2\xa9 2024 Someone\r\nPermission is granted.\r\n"},
      {"good-1-again.txt", "Copyright \xc2\xa9 2024 Someone\nPermission is granted.\n"},
      {"good-2.txt", "\xef\xbb\xbf\n  Second License\n\nText"},
      {"debian.txt", machineReadable},
      {"broken.txt",
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n\n"
       "Files: *\nCopyright: 2020 Someone\n\nLicense: MIT\n MIT text\n"},
      {"empty.txt", ""},
      {"blank.txt", " \n\t\n"},
      {"latin1.txt", "Copyright \xa9 2024"},
  });

  const auto packages = LicenseRegistry::load(fixture.path());

  ASSERT_THAT(packages, SizeIs(10));
  // Free-form notices are one licence each, titled by their own title line or the package,
  // and the same text packed twice is one licence.
  const LicensePackage& good = packages[0];
  EXPECT_EQ(str(good.name), "Good");
  EXPECT_THAT(namesOf(good), ElementsAre("Good", "Second License"));
  EXPECT_EQ(str(good.licenses[0].text), "Copyright \xc2\xa9 2024 Someone\nPermission is granted.");
  EXPECT_THAT(good.errors, IsEmpty());

  const LicensePackage& debian = packages[1];
  EXPECT_THAT(namesOf(debian), ElementsAre("MIT", "Zlib"));
  EXPECT_THAT(debian.problems, IsEmpty());

  // A notice in the format that will not parse is shown whole; only the developer hears why.
  const LicensePackage& broken = packages[2];
  ASSERT_THAT(broken.licenses, SizeIs(1));
  EXPECT_THAT(str(broken.licenses[0].text), StartsWith("Format:"));
  EXPECT_THAT(broken.errors, IsEmpty());
  ASSERT_THAT(broken.problems, SizeIs(1));
  EXPECT_THAT(str(broken.problems[0]), HasSubstr("broken.txt"));

  // Each remaining package: its errors contain these, in order, beside these licence texts.
  struct Want {
    std::string name;
    std::vector<std::string> errors;
    // Rows that leave this out expect no licences at all.
    std::vector<std::string> texts{};
  };
  // A nameless entry is called by its place counted from 1, so the ninth becomes "Package 9"; its
  // text is still read, giving an error and a licence side by side. A file of only white space
  // counts as empty, and a file name with a path in it is refused.
  const std::vector<Want> rest = {
      {"Missing", {"missing.txt could not be read: not found"}},
      {"Empty", {"empty.txt is empty", "blank.txt is empty"}},
      {"Latin-1", {"latin1.txt is not valid UTF-8"}},
      {"Escapes",
       {"invalid license file \"../index.json\"", "invalid license file \"sub/x.txt\"", "not a string"}},
      {"No list", {"lists no license texts"}},
      {"Package 9", {"no name"}, {"Permission is granted."}},
      {"Package 10", {"not an object"}},
  };
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const Want& want = rest[i];
    // The first three packages are checked one by one above, so row 0 is package 3 and row 6 is
    // package 9, the last.
    const LicensePackage& package = packages[i + 3];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(str(package.name), want.name);
    // Fatal, because the loop below indexes both lists with the same n.
    ASSERT_THAT(package.errors, SizeIs(want.errors.size()));
    for (std::size_t n = 0; n < want.errors.size(); ++n)
      EXPECT_THAT(str(package.errors[n]), HasSubstr(want.errors[n]));
    ASSERT_THAT(package.licenses, SizeIs(want.texts.size()));
    for (std::size_t n = 0; n < want.texts.size(); ++n)
      EXPECT_THAT(str(package.licenses[n].text), HasSubstr(want.texts[n]));
  }
}

TEST(LicenseRegistryTest, ABrokenIndexBecomesOneExplainingEntry) {
  struct Case {
    const char* label;
    Files files;
    const char* error;
  };
  // The rows run from no file at all, through cut-off JSON and a byte FF, which cannot occur in
  // UTF-8, to valid JSON whose top level is an object.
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
    EXPECT_THAT(packages[0].licenses, IsEmpty());
    ASSERT_THAT(packages[0].errors, SizeIs(1));
    EXPECT_THAT(str(packages[0].errors[0]), HasSubstr(c.error));
    EXPECT_THAT(str(packages[0].errors[0]), HasSubstr("index.json"));
  }
}

#ifdef Q_OS_UNIX
// A FIFO named as a notice must not block the reader on open().
TEST(LicenseRegistryTest, RefusesANoticeThatIsNotARegularFile) {
  const Fixture fixture(Files{{"index.json", R"([{"name": "Odd", "licenses": ["fifo", "dir"]}])"}});
  // A plain open of a FIFO for reading waits for a writer, and none exists here, so load has to
  // learn the file type without such an open or the test hangs.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fixture.path() + "/fifo").constData(), 0600), 0);
  ASSERT_TRUE(QDir(fixture.path()).mkdir("dir"));

  const auto packages = LicenseRegistry::load(fixture.path());

  ASSERT_THAT(packages, SizeIs(1));
  ASSERT_THAT(packages[0].errors, SizeIs(2));
  for (const auto& error : packages[0].errors) EXPECT_THAT(str(error), HasSubstr("not a regular file"));
}
#endif

// The notices this build packed read as licence texts, not as packaging metadata.
TEST(LicenseRegistryTest, LoadsThePackedNoticesAsLicenceTexts) {
  const auto packages = LicenseRegistry::load();

  ASSERT_THAT(packages, Not(IsEmpty()));
  std::map<std::string, std::size_t> counts;
  for (const auto& package : packages) {
    SCOPED_TRACE(str(package.name));
    // A package that is absent reads as 0 through operator[] later, so the Qt Base check fails
    // instead of crashing.
    counts[str(package.name)] = package.licenses.size();
    EXPECT_THAT(package.errors, IsEmpty());
    // A notice that would not parse and was shown whole leaves its trace here, as the Broken
    // package does above.
    EXPECT_THAT(package.problems, IsEmpty());
    ASSERT_THAT(package.licenses, Not(IsEmpty()));
    for (const auto& license : package.licenses) {
      SCOPED_TRACE(str(license.name));
      EXPECT_THAT(str(license.name), Not(IsEmpty()));
      EXPECT_THAT(str(license.text.trimmed()), Not(IsEmpty()));
      EXPECT_THAT(str(license.text), Not(StartsWith("Format:")));
      EXPECT_THAT(str(license.text), Not(HasSubstr("Files-Excluded")));
    }
  }
  EXPECT_TRUE(counts.contains("Material Design icons"));
#ifdef Q_OS_LINUX
  // Debian's Qt notice names some two dozen licences.
  EXPECT_GT(counts["Qt Base"], 10U);
#endif
#ifdef Q_OS_WIN
  // The Windows bundle's Qt Base notice carries Qt's copyright lines, not only the licence
  // texts, and Sora's says what was changed in the shipped faces.
  const auto named = [&](const char* name) {
    // Gives end() for an absent name, which is why the callers assert before they dereference.
    return std::find_if(packages.begin(), packages.end(), [&](const auto& p) { return str(p.name) == name; });
  };
  const auto qt = named("Qt Base");
  ASSERT_NE(qt, packages.end());
  QStringList holders;
  for (const auto& license : qt->licenses) holders += license.copyrights;
  // Joining with line breaks keeps a match from spanning two holders.
  EXPECT_THAT(str(holders.join(u'\n')), HasSubstr("The Qt Company Ltd."));
  EXPECT_THAT(str(holders.join(u'\n')), HasSubstr("Intel Corporation"));
  const auto sora = named("Sora");
  ASSERT_NE(sora, packages.end());
  QString texts;
  for (const auto& license : sora->licenses) texts += license.text;
  EXPECT_THAT(str(texts), HasSubstr("usWeightClass"));
#endif
}

}  // namespace
}  // namespace licenses
