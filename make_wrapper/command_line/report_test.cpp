/*
 * Checks the exact text that report writes to standard error, and the status it returns, for a
 * table of problems from none at all to one with a system error and notes.
 */
#include "make_wrapper/command_line/report.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <string>

#include "make_wrapper/system/tool_host.h"

namespace {

// The one place that names the program and breaks the lines: each case what a problem comes to
// on standard error, and the status.
TEST(Report, SaysEachLineOnceWithTheProgramsNameAndTheSystemsWords) {
  const std::error_code missing(ENOENT, std::system_category());
  // Taken from the function report itself calls, so the expected text holds whatever words the
  // system has for this error.
  const std::string words = tool_host::error_text(missing);
  struct Case {
    const char* what;
    Problem problem;
    std::string said;
  };
  // The system's reason belongs to the first line only; the notes follow it unchanged.
  const Case cases[] = {
      {"none", {}, ""},
      {"a failure", failure("cannot write x"), "make-wrapper: cannot write x\n"},
      {"the system's reason", failure("cannot write x", missing),
       "make-wrapper: cannot write x: " + words + "\n"},
      {"notes, a line each",
       {failed_status, "cannot start cc", missing, {"compiling failed: cc a.cpp", "from CXX"}},
       "make-wrapper: cannot start cc: " + words +
           "\nmake-wrapper: compiling failed: cc a.cpp\nmake-wrapper: from CXX\n"},
      {"a usage error", usage_error("--lib-dir must be absolute: 'b'"),
       "make-wrapper: --lib-dir must be absolute: 'b' (see --help)\n"},
  };
  for (const Case& c : cases) {
    // Capturing starts afresh for each case and ends where the text is read, so one case's output
    // cannot reach the next.
    testing::internal::CaptureStderr();
    int status = report(c.problem);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.what;
    // For the empty problem this also checks that a default Problem has status 0, since report
    // returns a plain 0 there.
    EXPECT_EQ(status, c.problem.status) << c.what;
  }
}

}  // namespace
