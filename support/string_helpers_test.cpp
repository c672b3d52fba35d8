/*
 * Runs the path and string helpers over tables of inputs and expected results. Besides the text,
 * the tests check pointers: path_tail and cut_suffix must yield a position inside the string they
 * were given, and glue_strings a block of its own, which each test frees.
 */
#include "support/string_helpers.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace {

TEST(HasDrivePrefix, TakesALetterOfTheDefaultLocaleAndAColon) {
  // The characters "@", "[", "`" and "{" stand directly beside the ranges A to Z and a to z in
  // ASCII, so a range that is one too wide fails here.
  const struct {
    const char* path;
    bool drive;
  } cases[] = {
      {"C:", true},   {"z:\\x", true}, {"a:b:c", true},   {"", false},     {"C", false},
      {":C", false},  {"1:x", false},  {"\xC9:x", false}, {"ab:c", false}, {"/C:", false},
      {"@:x", false}, {"[:x", false},  {"`:x", false},    {"{:x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(has_drive_prefix(c.path), c.drive) << "path: " << c.path;
}

struct TailCase {
  const char* path;
  const char* tail;
};

TEST(PathTail, TakesTextAfterLastSeparatorOrDrivePrefix) {
  // Only a colon in second place after a letter ends a drive prefix: "a:b:c" loses just "a:", and
  // "ab:c" stays whole.
  const TailCase cases[] = {
      {"", ""},
      {"C:", ""},
      {"C:\\", ""},
      {"C:/", ""},
      {"C:demo_roster.exe", "demo_roster.exe"},
      {"D", "D"},
      {"1:x", "1:x"},
      {"ab:c", "ab:c"},
      {"a:b:c", "b:c"},
      {"dir/", ""},
      {"dir\\", ""},
      {"/", ""},
      {"a\\b/c.exe", "c.exe"},
      {"a/b\\c.exe", "c.exe"},
      {"\xC9:x", "\xC9:x"},  // a byte above 127 is no drive letter
      {"z:\\build\\demo_roster.exe", "demo_roster.exe"},
  };
  for (const TailCase& c : cases) {
    EXPECT_STREQ(path_tail(c.path), c.tail) << "path: " << c.path;
  }
}

TEST(PathTail, PointsIntoTheGivenString) {
  const char path[] = "C:\\build\\demo_roster.exe";
  // The prefix "C:\build\" takes 9 bytes, so the tail begins at offset 9.
  EXPECT_EQ(path_tail(path), path + 9);
  const char empty[] = "";
  EXPECT_EQ(path_tail(empty), empty);
  const char drive[] = "C:";
  // With nothing after the drive, the tail is the terminating NUL at offset 2, not a null pointer.
  EXPECT_EQ(path_tail(drive), drive + 2);
}

struct CutCase {
  const char* text;
  const char* suffix;
  const char* after;
};

TEST(CutSuffix, RemovesOneExactTrailingSuffix) {
  const CutCase cases[] = {
      {"demo_roster.exe", ".exe", "demo_roster"},
      {"demo_roster", ".exe", "demo_roster"},
      {"exe", ".exe", "exe"},
      {".exe", ".exe", ""},
      {"DEMO_ROSTER.EXE", ".exe", "DEMO_ROSTER.EXE"},
      {"demo_roster.exe.exe", ".exe", "demo_roster.exe"},
      {"anything", "", "anything"},
      {"C:/build/demo_roster.exe", "demo_roster.exe", "C:/build/"},
  };
  for (const CutCase& c : cases) {
    // cut_suffix writes a NUL into its text, so each row is cut in a copy and not in the string
    // literal.
    std::string text = c.text;
    cut_suffix(text.data(), c.suffix);
    EXPECT_STREQ(text.c_str(), c.after) << c.text << " minus " << c.suffix;
  }
}

TEST(CutSuffix, YieldsTheCandidatePositionWhetherOrNotItCut) {
  char cut[] = "demo_roster.exe";
  // The position is the text's length less the suffix's: 15 - 4 is 11 where the suffix is cut, and
  // 11 - 4 is 7 where nothing is. A text shorter than the suffix yields its own start.
  EXPECT_EQ(cut_suffix(cut, ".exe"), cut + 11);
  char kept[] = "demo_roster";
  EXPECT_EQ(cut_suffix(kept, ".exe"), kept + 7);
  char shorter[] = "exe";
  EXPECT_EQ(cut_suffix(shorter, ".exe"), shorter);
}

struct GlueCase {
  const char* base;
  const char* piece;
  int at_end;
  const char* glued;
};

TEST(GlueStrings, PutsThePieceAtTheEndOrInFront) {
  // A null or empty base gives the piece whatever the flag says, and a flag of 7 must act as 1
  // does.
  const GlueCase cases[] = {
      {nullptr, ".exe", 0, ".exe"},
      {nullptr, ".exe", 1, ".exe"},
      {"", "D:\\dir;", 0, "D:\\dir;"},
      {"demo_roster", ".exe", 1, "demo_roster.exe"},
      {"C:\\win", "D:\\dir;", 0, "D:\\dir;C:\\win"},
      {"abc", "", 0, "abc"},
      {"abc", "", 1, "abc"},
      {"demo_roster", ".exe", 7, "demo_roster.exe"},
  };
  for (const GlueCase& c : cases) {
    char* glued = glue_strings(c.base, c.piece, c.at_end);
    EXPECT_STREQ(glued, c.glued);
    // These compare addresses, not text: even when the result reads the same as an input, it must
    // be a separate block, since it is freed below.
    EXPECT_NE(glued, c.base);
    EXPECT_NE(glued, c.piece);
    free(glued);
  }
}

// The inputs may be one string, or one inside the other: a glue that grew or wrote into either of
// them before reading both would give a garbled result.
TEST(GlueStrings, TakesInputsThatShareTheirBytes) {
  const char path[] = "C:\\win;D:\\dir;";
  // Skips the 7 bytes of "C:\win;", so tail is "D:\dir;" and shares its bytes and its NUL with
  // path.
  const char* tail = path + 7;
  const struct {
    const char* base;
    const char* piece;
    int at_end;
    const char* glued;
  } cases[] = {
      {path, path, 1, "C:\\win;D:\\dir;C:\\win;D:\\dir;"},
      {path, tail, 0, "D:\\dir;C:\\win;D:\\dir;"},
      {tail, path, 1, "D:\\dir;C:\\win;D:\\dir;"},
  };
  for (const auto& c : cases) {
    char* glued = glue_strings(c.base, c.piece, c.at_end);
    EXPECT_STREQ(glued, c.glued);
    free(glued);
  }
}

}  // namespace
