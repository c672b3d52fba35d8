// Windows only: the system counts UTF-16 code units of what the ANSI code page makes of the
// bytes, so one text has a size under a single-byte code page and another under UTF-8.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include "platform/runtime.h"

namespace {

// True under the UTF-8 code page; under any other, the tests need a single-byte one.
bool utf8_code_page() {
  if (GetACP() == CP_UTF8) return true;
  CPINFO info;
  EXPECT_TRUE(GetCPInfo(CP_ACP, &info));
  EXPECT_EQ(info.MaxCharSize, 1u) << "code page " << GetACP();
  return false;
}

TEST(SystemSizesWindows, CountWhatTheCodePageMakesOfTheBytes) {
  struct Case {
    const char* what;
    const char* text;
    size_t single_byte;
    size_t utf8;
  };
  const Case cases[] = {
      {"ASCII", "abc", 3, 3},
      {"two bytes, one character", "\xc3\xa9", 2, 1},
      {"three bytes, one character", "\xe2\x82\xac", 3, 1},
      {"four bytes, a surrogate pair", "\xf0\x9f\x98\x80", 4, 2},
      {"a byte that is no UTF-8, a replacement character", "\xff", 1, 1},
  };
  const bool utf8 = utf8_code_page();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t units = utf8 ? c.utf8 : c.single_byte;
    EXPECT_EQ(platform::measure_text(c.text), units);
    // Only the value counts against the limit of a variable.
    EXPECT_EQ(platform::measure_variable("PATH", c.text), units + 1);
  }
}

// The system's own reading of a path: what every file call opens.
TEST(FullPathWindows, ReadsPathsAsTheFileCallsDo) {
  struct Case {
    const char* what;
    const char* path;
    const char* full;
  };
  const Case cases[] = {
      {"both separators", "Z:\\a/b\\c.exe", "Z:\\a\\b\\c.exe"},
      {"a step back", "Z:\\a\\b\\..\\c.exe", "Z:\\a\\c.exe"},
      {"trailing dots and blanks", "Z:\\a\\c.exe. .", "Z:\\a\\c.exe"},
      {"under \\\\?\\, as it stands", "\\\\?\\Z:\\a/b\\..\\c.exe", "\\\\?\\Z:\\a/b\\..\\c.exe"},
  };
  for (const Case& c : cases) {
    char* full = platform::make_full_path(c.path);
    ASSERT_NE(full, nullptr) << c.what;
    EXPECT_STREQ(full, c.full) << c.what;
    free(full);
  }
}

// The loader's failures, which end a program before its first instruction, are named; 127 is a
// program's own status here, whatever a POSIX loader makes of it.
TEST(ExitStatusMeaningWindows, TheLoadersFailuresCarryWhatTheyMean) {
  const struct {
    uint32_t status;
    const char* meaning;
  } cases[] = {
      {0xC0000135, "a DLL the program needs was not found in the directories now in front of PATH"},
      {0xC0000139,
       "a DLL it loaded lacks a function it imports: another build of that DLL came first"},
      {0xC000007B, "the program or a DLL it loads is not built for this system (32-bit or 64-bit)"},
      {127, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(platform::describe_exit_status(c.status), c.meaning) << c.status;
  }
}

}  // namespace
