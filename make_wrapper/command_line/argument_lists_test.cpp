#include "make_wrapper/command_line/argument_lists.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(WrappersOf, SplitsAtEveryNextAndMakesNoWrapperOfNothing) {
  struct Case {
    const char* what;
    Args args;
    std::vector<Args> wrappers;
  };
  const Case cases[] = {
      {"no --next: one wrapper", {"--output", "a.exe"}, {{"--output", "a.exe"}}},
      {"nothing at all: one empty list, which gets the usage line", {}, {{}}},
      {"three wrappers",
       {"-a", "1", "--next", "-b", "--next", "-c", "3"},
       {{"-a", "1"}, {"-b"}, {"-c", "3"}}},
      {"--next first, last and twice over makes no empty wrapper",
       {"--next", "-a", "--next", "--next", "-b", "--next"},
       {{"-a"}, {"-b"}}},
      {"a value after = is no separator",
       {"--sed=--next", "--next", "-b"},
       {{"--sed=--next"}, {"-b"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrappers_of(c.args), c.wrappers) << c.what;
}

// Writes text to a file of the test's own and gives its path.
std::string file_holding(const std::string& name, const std::string& text) {
  std::string path = testing::TempDir() + "/argument_lists_" + name;
  FILE* file = fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return path;
  fwrite(text.data(), 1, text.size(), file);
  fclose(file);
  return path;
}

TEST(ExpandArgumentFiles, PutsEachLineOfTheFileInItsPlaceAsItStands) {
  std::string plain = file_holding("plain", "--program-name\nmy prog\n\n--sed\r\n\"q\"\n--next");
  std::string unended = file_holding("unended", "--output\n/b/x.exe");
  struct Case {
    const char* what;
    Args args;
    Args expanded;
  };
  const Case cases[] = {
      {"no file: the arguments as they are", {"-a", "b"}, {"-a", "b"}},
      {"every line one argument, blanks, quotes and empty lines too, no carriage return",
       {"-a", "--arguments-file", plain, "-z"},
       {"-a", "--program-name", "my prog", "", "--sed", "\"q\"", "--next", "-z"}},
      {"the file after =, and a last line without its line feed",
       {"--arguments-file=" + unended},
       {"--output", "/b/x.exe"}},
      {"two files",
       {"--arguments-file", unended, "--arguments-file", unended},
       {"--output", "/b/x.exe", "--output", "/b/x.exe"}},
  };
  for (const Case& c : cases) {
    Args expanded;
    EXPECT_FALSE(expand_argument_files(c.args, &expanded)) << c.what;
    EXPECT_EQ(expanded, c.expanded) << c.what;
  }
}

TEST(ExpandArgumentFiles, RefusesAFileItCannotReadOneThatNamesAnotherAndNoFile) {
  std::string nested = file_holding("nested", "-a\n--arguments-file=other\n");
  std::string missing = testing::TempDir() + "/argument_lists_missing";
  struct Case {
    const char* what;
    Args args;
    std::string said;
  };
  const Case cases[] = {
      {"no file", {"-a", "--arguments-file"}, "--arguments-file needs a file"},
      {"an empty name", {"--arguments-file="}, "--arguments-file needs a file"},
      {"a missing file",
       {"--arguments-file", missing},
       "--arguments-file " + missing + ": cannot read it"},
      {"a file that names another",
       {"--arguments-file", nested},
       "--arguments-file " + nested +
           " names another file of arguments ('--arguments-file=other')"},
  };
  for (const Case& c : cases) {
    Args expanded;
    Problem refused = expand_argument_files(c.args, &expanded);
    EXPECT_EQ(refused.status, usage_status) << c.what;
    EXPECT_EQ(refused.message.rfind(c.said, 0), 0u) << c.what;
  }
}

}  // namespace
