#include "plugins/url_launcher/launch_address.h"

#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using url_launcher::parseLaunchAddress;

TEST(LaunchAddress, RefusesTextThatIsNotAnAbsoluteAddress) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"", "the address is empty"},
      {"zelvar.uz", "not absolute"},
      {"--version", "not absolute"},
      {"-https://zelvar.uz", "not a valid address"},
      {"https://zel var.uz", "not a valid address"},
      {"http://[::1", "not a valid address"},
      {" https://zelvar.uz", "not a valid address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parseLaunchAddress(QString::fromUtf8(c.text));
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), StartsWith("Cannot open \"" + std::string(c.text) + "\": "));
      EXPECT_THAT(e.what(), HasSubstr(c.reason));
    }
  }
}

TEST(LaunchAddress, KeepsAnAbsoluteAddressAsWritten) {
  for (const char* text :
       {"https://zelvar.uz", "https://zelvar.uz/kurslar?til=uz#bosh", "mailto:info@zelvar.uz"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parseLaunchAddress(QString::fromUtf8(text)).toEncoded(), QByteArray(text));
  }
}

}  // namespace
