#include "support/diagnostics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs write with standard error captured, and gives what it wrote with every "\r\n" read as
// "\n": on Windows standard error stays in text mode.
template <typename Write>
std::string captured_stderr(Write write) {
  testing::internal::CaptureStderr();
  write();
  std::string text = testing::internal::GetCapturedStderr();
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a carriage return with a line feed right after it is dropped; a lone one, even as the
    // last byte, is kept and makes the comparison fail.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return lines;
}

class Diagnostics : public testing::Test {
 protected:
  void SetUp() override {
    program_name = "demo_roster.exe";
    debug_enabled = 0;
  }
  // Only the flag is put back here: a name that a test sets stays in program_name until something
  // sets another.
  void TearDown() override { debug_enabled = 0; }
};

TEST_F(Diagnostics, TraceWritesPrefixThenMessageWhenAnyFlagTurnsItOn) {
  const char line[] = "demo_roster.exe:./.libs/qn-x.cpp:7: (main) argv[0]: x\n";
  const struct {
    int flag;
    const char* written;
  } cases[] = {{0, ""}, {1, line}, {7, line}, {-1, line}};
  for (const auto& c : cases) {
    debug_enabled = c.flag;
    EXPECT_EQ(
        captured_stderr([] { debug_trace("./.libs/qn-x.cpp", 7, "(main) argv[0]: %s", "x"); }),
        c.written)
        << "tracing flag " << c.flag;
  }
}

// The texts carry no line end: each line gets exactly one, so a text's own would show as an empty
// line.
TEST_F(Diagnostics, TraceEndsEveryLineOnce) {
  debug_enabled = 1;
  EXPECT_EQ(captured_stderr([] {
              debug_trace("f", -3, "first");
              debug_trace("f", 4, "(main) newargz[%d]: %s", 2, "y");
              debug_trace("f", 5, "own\n");
            }),
            "demo_roster.exe:f:-3: first\ndemo_roster.exe:f:4: (main) newargz[2]: y\n"
            "demo_roster.exe:f:5: own\n\n");
}

TEST_F(Diagnostics, TraceReadsTheNameAfreshAndOutsideTextIsNeverAFormat) {
  debug_enabled = 1;
  program_name = "%s%n";
  EXPECT_EQ(captured_stderr([] { debug_trace("%d", 1, "(find_executable): %s", "%s%n%x"); }),
            "%s%n:%d:1: (find_executable): %s%n%x\n");
  program_name = "";
  EXPECT_EQ(captured_stderr([] { debug_trace("f", 2, "x"); }), ":f:2: x\n");
}

TEST(DiagnosticsDeathTest, FatalWritesOneLineAndEndsWithStatusOne) {
  program_name = "demo_roster.exe";
  for (int tracing : {0, 1}) {
    debug_enabled = tracing;
    // The call runs in a child process, so its exit leaves the test run alive. The anchors at both
    // ends prove that the fatal line is all that is written, with tracing on as well as off.
    EXPECT_EXIT(fatal_error("./.libs/qn-demo_roster.cpp", 42, "couldn't find %s", "x"),
                testing::ExitedWithCode(1),
                "^demo_roster.exe:./.libs/qn-demo_roster.cpp:42: FATAL: couldn't find x\\.\r?\n$");
  }
  // This test has no fixture to turn the trace off again.
  debug_enabled = 0;
}

// Null and empty texts are shown by a word; any other text is handed back as it is.
TEST(DisplayRules, ShowNullAndEmptyStrings) {
  const char text[] = "x";
  const char empty[] = "";
  const struct {
    const char* (*show)(const char*);
    const char* name;
    const char* given;
    const char* shown;
  } cases[] = {
      {text_or_null, "text_or_null", nullptr, "(null)"},
      {text_or_null, "text_or_null", empty, empty},
      {text_or_null, "text_or_null", text, text},
      {text_or_empty, "text_or_empty", nullptr, "(null)"},
      {text_or_empty, "text_or_empty", empty, "(empty)"},
      {text_or_empty, "text_or_empty", text, text},
  };
  for (const auto& c : cases) {
    const char* shown = c.show(c.given);
    EXPECT_STREQ(shown, c.shown) << c.name << "(" << (c.given ? c.given : "nullptr") << ")";
    // Rows that give and expect the same pointer ask for that very pointer back, not merely equal
    // text.
    if (c.given == c.shown) {
      EXPECT_EQ(shown, c.given) << c.name << ": not the text it was given";
    }
  }
}

}  // namespace
