#include "licenses/debian_copyright.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace licenses {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

std::string str(const QString& s) { return s.toStdString(); }
// Keeps order and duplicates, so ElementsAre on the result also catches a holder or file listed
// twice or out of place.
std::vector<std::string> strs(const QStringList& list) {
  std::vector<std::string> out;
  for (const QString& s : list) out.push_back(str(s));
  return out;
}

// Header with Debian-only fields, two Files paragraphs sharing a licence (one naming it in
// other case), an "or" and a "with ... exception" expression, a licence given in its Files
// paragraph, stand-alone texts with " ." lines and indentation, and one text no file names.
constexpr char fullNotice[] = R"(Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: demo
Files-Excluded: tests/secret
                docs/nonfree
# Removed non-free files: docs/nonfree

Files: *
Copyright: 2020 Alice
           2021 Bob
License: LGPL-3 or GPL-2

Files: src/a.c
 src/b.c
Copyright: 2022 Carol
 2020 Alice
License: lgpl-3
Comment: short names are not case-sensitive

Files: src/qt.cpp
Copyright: 2023 The Qt Company
License: GPL-3 with Qt-1.0 exception

Files: src/pd.c
Copyright: none
License: public-domain
 Placed in the public domain.

License: LGPL-3
 LGPL text, first paragraph.
 .
   * an indented item
 .

License: GPL-2
 GPL-2 text.

License: GPL-3 with Qt-1.0 exception
 GPL-3 text.
 .
 The Qt Company GPL Exception 1.0

License: Unused
 Named by no file.
)";

TEST(DebianCopyrightTest, ReadsOneEntryPerDistinctLicenceText) {
  ASSERT_TRUE(DebianCopyright::isMachineReadable(fullNotice));
  const DebianCopyright::Result result = DebianCopyright::parse(fullNotice);

  ASSERT_THAT(str(result.problem), IsEmpty());
  // Entries follow the order in which Files paragraphs first name them, with unnamed texts last:
  // public-domain comes fourth although its text stands first in the notice. The check is fatal
  // because the indexing below relies on it.
  ASSERT_THAT(result.licenses, SizeIs(5));
  const LicenseText& lgpl = result.licenses[0];
  EXPECT_EQ(str(lgpl.name), "LGPL-3");
  // Both paragraphs naming this licence are merged in notice order: Alice and Bob from the first,
  // then Carol; the second "2020 Alice" is dropped as a duplicate.
  EXPECT_THAT(strs(lgpl.copyrights), ElementsAre("2020 Alice", "2021 Bob", "2022 Carol"));
  EXPECT_THAT(strs(lgpl.files), ElementsAre("*", "src/a.c", "src/b.c"));
  // Text lines lose one leading space, so three spaces before the asterisk leave two. A lone dot
  // becomes an empty line, and the closing one is trimmed from the end.
  EXPECT_EQ(str(lgpl.text), "LGPL text, first paragraph.\n\n  * an indented item");

  const LicenseText& gpl2 = result.licenses[1];
  EXPECT_EQ(str(gpl2.name), "GPL-2");
  EXPECT_THAT(strs(gpl2.copyrights), ElementsAre("2020 Alice", "2021 Bob"));
  EXPECT_THAT(strs(gpl2.files), ElementsAre("*"));

  const LicenseText& qt = result.licenses[2];
  EXPECT_EQ(str(qt.name), "GPL-3 with Qt-1.0 exception");
  EXPECT_EQ(str(qt.text), "GPL-3 text.\n\nThe Qt Company GPL Exception 1.0");
  EXPECT_THAT(strs(qt.files), ElementsAre("src/qt.cpp"));

  const LicenseText& pd = result.licenses[3];
  EXPECT_EQ(str(pd.name), "public-domain");
  EXPECT_EQ(str(pd.text), "Placed in the public domain.");
  EXPECT_THAT(strs(pd.copyrights), ElementsAre("none"));

  const LicenseText& unused = result.licenses[4];
  EXPECT_EQ(str(unused.name), "Unused");
  EXPECT_THAT(unused.files, IsEmpty());

  for (const LicenseText& license : result.licenses) {
    EXPECT_THAT(str(license.text), Not(HasSubstr("Files-Excluded")));
    EXPECT_THAT(str(license.text), Not(HasSubstr("Removed non-free")));
  }
}

TEST(DebianCopyrightTest, AnExceptionWithoutItsOwnTextFallsBackToItsLicence) {
  const DebianCopyright::Result result = DebianCopyright::parse(
      "Files: *\nCopyright: 2020 A\nLicense: GPL-2+ with OpenSSL exception\n\n"
      "Files: b/*\nCopyright: 2021 B\nLicense: GPL-2+\n\n"
      "License: GPL-2+\n GPL text\n");
  ASSERT_THAT(str(result.problem), IsEmpty());
  ASSERT_THAT(result.licenses, SizeIs(1));
  EXPECT_THAT(strs(result.licenses[0].files), ElementsAre("*", "b/*"));
}

TEST(DebianCopyrightTest, SplitsLicenceExpressions) {
  // Operators count only as whole words, in either case: "Orange" and "Andes" stay whole, while
  // "AND" splits. A comma before an operator and doubled spaces are dropped, a "with" clause stays
  // with its licence, and "MIT or mit" yields one name in its first spelling.
  const std::vector<std::pair<QString, std::vector<std::string>>> cases = {
      {"LGPL-3 or GPL-2", {"LGPL-3", "GPL-2"}},
      {"LGPL-3 or GPL-2, and HPND-sell-variant", {"LGPL-3", "GPL-2", "HPND-sell-variant"}},
      {"GPL-3 with Qt-1.0 exception", {"GPL-3 with Qt-1.0 exception"}},
      {"libjpeg and BSD-3-clause AND  Zlib", {"libjpeg", "BSD-3-clause", "Zlib"}},
      {"GPL-2+ with Autoconf exception or MIT", {"GPL-2+ with Autoconf exception", "MIT"}},
      {"MIT or mit", {"MIT"}},
      {"Orange and Andes", {"Orange", "Andes"}},
  };
  for (const auto& [expression, names] : cases) {
    EXPECT_THAT(strs(DebianCopyright::licenseNames(expression)), testing::ElementsAreArray(names))
        << str(expression);
  }
}

TEST(DebianCopyrightTest, TellsTheFormatFromFreeProse) {
  // Leading blank and comment lines do not count against a notice, and Upstream-Name can stand in
  // for a missing Format. A Format field with an unknown value is refused, and so is prose that
  // merely has a Files: line further down.
  const std::vector<std::pair<const char*, bool>> cases = {
      {fullNotice, true},
      {"\n# comment\nUpstream-Name: wayland\nSource: x\n\nFiles: *\nCopyright: A\nLicense: X11\n", true},
      {"This is the Debian prepackaged version of the GNU C Library.\n\nFiles: none\n", false},
      {"\n                                 Apache License\n  Version 2.0, January 2004\n", false},
      {"Format: my own\n\nFiles: *\n", false},
      {"Copyright: 2020 A\nAll rights reserved.\n", false},
      {"", false},
  };
  for (const auto& [notice, expected] : cases) {
    EXPECT_EQ(DebianCopyright::isMachineReadable(QString::fromUtf8(notice)), expected) << notice;
  }
}

TEST(DebianCopyrightTest, ReportsAMalformedParagraphInsteadOfGuessing) {
  const QString head =
      QStringLiteral("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n\n");
  // Faults of a whole paragraph are reported at its first line. Names match without regard to
  // case, so MIT and mit with different texts clash.
  const std::vector<std::pair<QString, std::string>> cases = {
      {"Files: *\nCopyright: A\nLicense: MIT\nthis line is prose\n\nLicense: MIT\n t\n", "line 6 is neither"},
      {" a continuation first\n", "line 3 continues no field"},
      {"Files: *\nCopyright: A\n\nLicense: MIT\n t\n", "line 3 names files but no license"},
      {"Files: *\nCopyright: A\nLicense: MIT\n\nComment: stray\n",
       "line 7 has neither a Files nor a License"},
      {"Files: *\nCopyright: A\nLicense: GPL-2+ or FTL\n\nLicense: GPL-2+\n t\n", "names FTL, whose text"},
      {"Files: *\nCopyright: A\nLicense: MIT\n\nLicense: MIT\n", "without its name or text"},
      {"Files: *\nCopyright: A\nLicense: MIT\n\nLicense: MIT\n one\n\nLicense: mit\n two\n",
       "second, different text"},
      {"Files: *\nFiles: b\nCopyright: A\nLicense: MIT\n", "line 4 repeats the field Files"},
      {"", "names no license"},
  };
  for (const auto& [body, problem] : cases) {
    const DebianCopyright::Result result = DebianCopyright::parse(head + body);
    EXPECT_THAT(str(result.problem), HasSubstr(problem)) << str(body);
    // One fault discards the whole notice: in the FTL case GPL-2+ does have its text, yet it is
    // not returned either.
    EXPECT_THAT(result.licenses, IsEmpty());
  }
}

// A notice far larger than any package's: 20,000 Files paragraphs sharing one licence, each
// with its own file and holder, and 80,000 stand-alone texts that differ only at their end.
// Read linearly it takes about a second; compared entry against entry it took over a minute.
// How fast it reads one is the licence benchmark's (bench/license_benchmark.cpp); a reader that
// hangs meets CTest's timeout.
TEST(DebianCopyrightTest, ReadsAHugeNoticeWhole) {
  constexpr int files = 20000;
  constexpr int texts = 80000;
  QString notice =
      QStringLiteral("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n\n");
  // arg replaces both %1 markers, so a file and its holder carry the same number and can be
  // checked by index below.
  for (int i = 0; i < files; ++i)
    notice += QStringLiteral("Files: src/file%1.c\nCopyright: %1 Holder\nLicense: Shared\n\n").arg(i);
  notice += QStringLiteral("License: Shared\n The shared text.\n\n");
  const QString common = QStringLiteral(
      " Permission is granted to use, copy and share this work, as long as this notice is kept.\n");
  for (int i = 0; i < texts; ++i)
    notice += QStringLiteral("License: L%1\n").arg(i) + common.repeated(3) +
              QStringLiteral(" Variant %1.\n\n").arg(i);

  const DebianCopyright::Result result = DebianCopyright::parse(notice);

  ASSERT_THAT(str(result.problem), IsEmpty());
  ASSERT_THAT(result.licenses, SizeIs(texts + 1));
  const LicenseText& shared = result.licenses.front();
  EXPECT_EQ(str(shared.name), "Shared");
  ASSERT_THAT(shared.files, SizeIs(files));
  ASSERT_THAT(shared.copyrights, SizeIs(files));
  EXPECT_EQ(str(shared.files.back()), "src/file19999.c");
  EXPECT_EQ(str(shared.copyrights[1234]), "1234 Holder");
  // Texts named by no file follow Shared in notice order, so L0 is at index 1 and L79999 at index
  // 80,000.
  EXPECT_EQ(str(result.licenses[1].name), "L0");
  EXPECT_EQ(str(result.licenses.back().name), "L79999");
  EXPECT_THAT(str(result.licenses.back().text), HasSubstr("Variant 79999."));
}

}  // namespace
}  // namespace licenses
