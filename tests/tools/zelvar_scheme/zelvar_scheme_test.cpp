// Runs the built zelvar-scheme as a user would and checks what it prints and returns.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "material/color/color_scheme.h"

namespace {

// The status stays -1 when the pipe cannot be opened or the command does not exit normally, so it
// cannot be mistaken for an exit code.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Arguments are written as they go on a shell command line.
ToolRun run(const std::string& arguments) {
  // mkstemp replaces the X's in place, so this must be a writable array. It also creates the file;
  // the descriptor is closed at once because only the path is needed, for the shell's redirection.
  char errPath[] = "/tmp/zelvar-scheme-err-XXXXXX";
  const int fd = mkstemp(errPath);
  EXPECT_GE(fd, 0);
  close(fd);
  ToolRun result;
  // popen captures standard output only, so standard error goes to the temporary file. The
  // arguments are not quoted here: a seed that starts with '#' needs quotes in the test, or the
  // shell would take it as a comment.
  const std::string command = std::string("'") + ZELVAR_SCHEME_PATH + "' " + arguments + " 2>" + errPath;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
    // pclose waits for the command to end, so the error file is complete when it is read below.
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::ifstream err(errPath);
  std::stringstream text;
  text << err.rdbuf();
  result.err = text.str();
  std::remove(errPath);
  return result;
}

TEST(ZelvarScheme, PrintsEveryRoleOfEachSeedUnderItsNormalisedKey) {
  const ToolRun r = run("0xFF0B63F6 '#ff0000'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.front(), '{');
  EXPECT_NE(r.out.find("\"0xFF0B63F6\": {"), std::string::npos);
  EXPECT_NE(r.out.find("\"0xFFFF0000\": {"), std::string::npos);
  EXPECT_NE(r.out.find("\"primary\": \"0xFF4A5C92\""), std::string::npos);
  EXPECT_NE(r.out.find("\"surface\": \"0xFFFAF8FF\""), std::string::npos);
  for (const auto& role : material::color::schemeRoles) {
    const std::string key = std::string("\"") + role.name + "\": \"0x";
    std::size_t count = 0;
    // The search resumes one character after each match. Two seeds were given, so each role has to
    // turn up exactly twice.
    for (std::size_t at = r.out.find(key); at != std::string::npos; at = r.out.find(key, at + 1)) ++count;
    EXPECT_EQ(count, 2u) << role.name;
  }
}

TEST(ZelvarScheme, ASeedGivenTwiceIsListedOnce) {
  const ToolRun r = run("FF0B63F6 '#0B63F6' 0xff0b63f6");
  EXPECT_EQ(r.status, 0);
  // All three spellings mean 0xFF0B63F6. The first and the last match being at the same place
  // rules out a second entry.
  EXPECT_EQ(r.out.find("\"0xFF0B63F6\""), r.out.rfind("\"0xFF0B63F6\""));
}

TEST(ZelvarScheme, MalformedSeedIsNamedAndNothingIsPrinted) {
  // The good seed comes first, so the empty output shows that nothing is printed before all seeds
  // have been parsed.
  const ToolRun r = run("0xFF0B63F6 nonsense");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("\"nonsense\""), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

TEST(ZelvarScheme, NoSeedsGivesUsage) {
  const ToolRun r = run("");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("usage: zelvar-scheme SEED..."), std::string::npos);
}

}  // namespace
