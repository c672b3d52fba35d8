/*
 * Checks the rules for Windows file names and directory names, each with names that break it and
 * names that come close without doing so. Messages are compared whole, so a change of wording in
 * either function has to be made here too.
 */
#include "make_wrapper/path_forms/windows_names.h"

#include <gtest/gtest.h>

namespace {

// Near misses: com10 is too long, lpt0 has a digit outside 1 to 9, a.con has the device name only
// after its dot, and x..exe has dots but does not end in one.
TEST(WindowsNames, AcceptsNamesThatOnlyLookLikeDevices) {
  for (const char* name : {"x.exe", "console.exe", "nul_tool.exe", "com10.exe", "lpt0.exe",
                           "com.exe", "auxiliary", "a.con", "\xd0\xb4.exe", "x..exe", "x y.exe"}) {
    EXPECT_EQ(windows_name_problem("--output's file name", name).message, "") << name;
  }
}

TEST(WindowsNames, RefusesDevicesInAnyCaseWithAnyExtension) {
  // "Nul.tar.gz" is cut at its first dot, not its last, and "nul .exe" loses the blank before the
  // dot.
  for (const char* name : {"CON", "con.exe", "Nul.tar.gz", "aux", "PRN.txt", "com1", "COM9.exe",
                           "lpt5.x", "LpT9", "nul .exe"}) {
    EXPECT_EQ(windows_name_problem("--target-program", name).message,
              std::string("--target-program is a name no Windows file may have (CON, PRN, AUX, "
                          "NUL, COM1 to COM9 and LPT1 to LPT9 name devices, with any "
                          "extension): '") +
                  name + "'")
        << name;
  }
}

TEST(WindowsNames, RefusesEachCharacterNoWindowsNameHolds) {
  for (char c : std::string("\"*:<>?|\\")) {
    // The character stands in the middle, so that the rule on the last character plays no part.
    std::string name = std::string("a") + c + "b.exe";
    EXPECT_EQ(windows_name_problem("N", name).message,
              "N must not hold '" + std::string(1, c) +
                  "', which no Windows file name holds (none holds \" * : < > ? | or a "
                  "backslash): '" +
                  name + "'");
  }
  // 0x01 and 0x1F are the ends of the refused range. This message does not quote the name, so one
  // text fits all three.
  for (const char* name : {"a\tb.exe", "\x01", "x\x1f.exe"}) {
    EXPECT_EQ(windows_name_problem("N", name).message,
              "N must not hold a control character, which no Windows file name holds");
  }
}

TEST(WindowsNames, RefusesATrailingDotOrBlank) {
  for (const char* name : {"x.exe.", "x.exe ", "x.", ". "}) {
    EXPECT_EQ(
        windows_name_problem("N", name).message,
        std::string("N must not end in a dot or a blank, which Windows drops: '") + name + "'");
  }
}

// A directory's name in a path: each character Windows refuses, and a trailing dot or blank; "."
// and "..", and what the directory checks word themselves, pass here.
TEST(WindowsNames, RefusesADirectoryNameWindowsCannotName) {
  // The colon and the backslash are missing here though the message lists them: as directory
  // names, "a:b" and "a\b" pass, as the last table shows.
  for (char c : std::string("\"*<>?|")) {
    std::string name = std::string("a") + c + "b";
    EXPECT_EQ(windows_component_problem("--exe-dir", name).message,
              "--exe-dir names a directory that Windows cannot name: '" + name + "' holds '" +
                  std::string(1, c) +
                  "', which no Windows file name holds (none holds \" * : < > ? | or a "
                  "backslash)");
  }
  for (const char* name : {"dir.", "dir ", "a. "}) {
    EXPECT_EQ(windows_component_problem("--lib-dir", name).message,
              std::string("--lib-dir names a directory that Windows cannot name: '") + name +
                  "' ends in a dot or a blank, which Windows drops, to name another or none");
  }
  // "con" passes too, since the device rule applies only to file names, and an empty component has
  // no last character to judge.
  for (const char* name : {".", "..", "", "a.b", "a:b", "a\\b", "con", "d\xc3\xa9j\xc3\xa0"}) {
    EXPECT_EQ(windows_component_problem("--lib-dir", name).message, "") << name;
  }
}

}  // namespace
