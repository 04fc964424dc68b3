/*
 * Runs a table of texts through parseLaunchAddress, which either returns a QUrl or throws
 * std::invalid_argument. Accepted addresses must encode back to the very text given, and refused
 * ones must name both the address and the reason.
 */
#include "plugins/url_launcher/launch_address.h"

#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using url_launcher::parseLaunchAddress;

// Everything but a web address with a host is refused before it can reach a system call.
TEST(LaunchAddress, AcceptsOnlyWebAddressesWithAHost) {
  struct Case {
    const char* text;
    // Matched as a substring, so a row may give just the telling part of the message.
    const char* refusal;  // nullptr: accepted, and kept as written
  };
  const Case cases[] = {
      {"https://zelvar.uz", nullptr},
      {"http://zelvar.uz", nullptr},
      {"https://zelvar.uz/kurslar?til=uz#bosh", nullptr},
      {"https://127.0.0.1:8080/", nullptr},
      {"", "the address is empty"},
      {"zelvar.uz", "not absolute"},
      {"--version", "not absolute"},
      {"/etc/passwd", "not absolute"},
      {"\\\\server\\share\\setup.exe", "not a valid address"},
      {"-https://zelvar.uz", "not a valid address"},
      {"https://zel var.uz", "not a valid address"},
      {"http://[::1", "not a valid address"},
      {" https://zelvar.uz", "not a valid address"},
      {"file:///etc/passwd", "only web addresses (http: or https:) are opened, not file:"},
      {"FILE:///bin/sh", "not file:"},
      {"smb://server/share/setup.exe", "not smb:"},
      {"javascript:alert(1)", "not javascript:"},
      {"ms-settings:display", "not ms-settings:"},
      {"C:/Windows/System32/calc.exe", "not c:"},
      {"mailto:info@zelvar.uz", "not mailto:"},
      {"ftp://zelvar.uz/", "not ftp:"},
      {"https:/etc/passwd", "the web address has no host"},
      {"https:///etc/passwd", "the web address has no host"},
      {"http:zelvar.uz", "the web address has no host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      const QUrl url = parseLaunchAddress(QString::fromUtf8(c.text));
      if (c.refusal)
        ADD_FAILURE() << "accepted";
      else
        EXPECT_EQ(url.toEncoded(), QByteArray(c.text));
    } catch (const std::invalid_argument& e) {
      if (!c.refusal) {
        ADD_FAILURE() << "refused: " << e.what();
        // Skips the matchers below, which cannot take the null refusal of an accepted row.
        continue;
      }
      EXPECT_THAT(e.what(), StartsWith("Cannot open \"" + std::string(c.text) + "\": "));
      EXPECT_THAT(e.what(), HasSubstr(c.refusal));
    }
  }
}

}  // namespace
