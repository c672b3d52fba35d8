#include "make_wrapper/path_forms/cygpath_query.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "make_wrapper/testing/test_script.h"

namespace {

// A stand-in for an installation's cygpath: it answers with the arguments it was given, so that
// the test sees them, and fails as a real one may for the paths that ask it to.
std::string stand_in_cygpath() {
  return test_script(
      "stand_in_cygpath",
      "#!/bin/sh\n"
      "fill() { head -c \"$1\" /dev/zero | tr '\\0' a; }\n"
      "case \"$3\" in\n"
      "  *fails*) echo \"cygpath: cannot convert\" >&2; exit 3 ;;\n"
      "  *silent*) exit 0 ;;\n"
      "  *two-lines*) printf 'C:\\\\a\\nC:\\\\b\\n' ;;\n"
      "  *relative*) printf '%s\\n' \"${3#*=}\" ;;\n"
      // 3 + 65532 + 1 bytes: the bound exactly; one more passes it.
      "  *at-the-bound*) printf 'C:\\\\'; fill 65532; echo ;;\n"
      "  *past-the-bound*) printf 'C:\\\\'; fill 65533; echo ;;\n"
      "  *endless*) yes 'C:\\x' ;;\n"
      "  *hangs*) sleep 600 & echo $! >\"${3#*=}\"; wait ;;\n"
      "  *answers-after*) sleep \"${3#*=}\"; echo 'C:\\slept' ;;\n"
      "  *crlf*) printf 'C:\\\\%s %s %s\\r\\n' \"$1\" \"$2\" \"$3\" ;;\n"
      "  *) if [ \"$1\" = -w ]; then printf 'C:\\\\%s %s %s\\n' \"$1\" \"$2\" \"$3\";\n"
      "     else printf '/%s %s %s\\n' \"$1\" \"$2\" \"$3\"; fi ;;\n"
      "esac\n");
}

TEST(AskCygpath, TakesItsOneLineAnswerInEitherDirection) {
  const std::string cygpath = stand_in_cygpath();
  struct Case {
    std::string path;
    bool to_windows;
    std::string answer;
  };
  const Case cases[] = {
      {"/c/src/b/.libs", true, "C:\\-w -a /c/src/b/.libs"},
      {"C:\\src\\b", false, "/-u -a C:\\src\\b"},
      {"/home/me/Юникод 日本/b", true, "C:\\-w -a /home/me/Юникод 日本/b"},
      {"/ends/crlf", true, "C:\\-w -a /ends/crlf"},
      {"/b/at-the-bound", true, "C:\\" + std::string(65532, 'a')},
  };
  for (const Case& c : cases) {
    std::string answer;
    Problem problem;
    EXPECT_FALSE(problem = ask_cygpath(cygpath, c.path, c.to_windows, &answer)) << problem.message;
    EXPECT_EQ(answer, c.answer);
  }
}

TEST(AskCygpath, SaysWhyThereIsNoAnswer) {
  const std::string cygpath = stand_in_cygpath();
  struct Case {
    std::string cygpath;
    std::string path;
    std::string problem;
  };
  const Case cases[] = {
      {cygpath, "/b/fails",
       "cannot ask " + cygpath + " for the Windows form of '/b/fails': it ended with status 3"},
      {cygpath, "/b/silent",
       "cannot ask " + cygpath +
           " for the Windows form of '/b/silent': it answered other than "
           "one line"},
      {cygpath, "/b/two-lines",
       "cannot ask " + cygpath +
           " for the Windows form of '/b/two-lines': it answered other "
           "than one line"},
      {cygpath + "-missing", "/b",
       "cannot ask " + cygpath + "-missing for the Windows form of '/b': cannot start " + cygpath +
           "-missing: No such file or directory"},
      {cygpath, "/b/relative=garbage",
       "cannot ask " + cygpath +
           " for the Windows form of '/b/relative=garbage': it answered 'garbage', which is not "
           "an absolute Windows path"},
      {cygpath, "/b/relative=sub\\dir",
       "cannot ask " + cygpath +
           " for the Windows form of '/b/relative=sub\\dir': it answered 'sub\\dir', which is "
           "not an absolute Windows path"},
      {cygpath, "/b/relative=C:foo",
       "cannot ask " + cygpath +
           " for the Windows form of '/b/relative=C:foo': it answered 'C:foo', which is not an "
           "absolute Windows path"},
      {cygpath, "/b/past-the-bound",
       "cannot ask " + cygpath + " for the Windows form of '/b/past-the-bound': " + cygpath +
           " answered more than 65536 bytes"},
      {cygpath, "/b/endless",
       "cannot ask " + cygpath + " for the Windows form of '/b/endless': " + cygpath +
           " answered more than 65536 bytes"},
  };
  for (const Case& c : cases) {
    std::string answer = "untouched";
    Problem problem;
    EXPECT_EQ((problem = ask_cygpath(c.cygpath, c.path, true, &answer)).status, usage_status);
    EXPECT_EQ(problem.message, c.problem);
    EXPECT_EQ(answer, "untouched");
  }
}

// The POSIX form asked for is an absolute POSIX path too.
TEST(AskCygpath, TakesNoRelativePosixForm) {
  const std::string cygpath = stand_in_cygpath();
  std::string answer;
  Problem problem;
  EXPECT_EQ((problem = ask_cygpath(cygpath, "C:\\relative=b/c", false, &answer)).status,
            usage_status);
  EXPECT_EQ(problem.message,
            "cannot ask " + cygpath +
                " for the POSIX form of 'C:\\relative=b/c': it answered 'b/c', which is "
                "not an absolute POSIX path");
}

// Whether the process pid runs, given the moment its killed parent's orphan takes to be
// reaped: an ended one that is not yet is a zombie.
bool runs(int pid) {
  for (int tries = 0; tries < 200; ++tries) {
    FILE* stat = fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (stat == nullptr) return false;
    char state = '?';
    int scanned = fscanf(stat, "%*d %*s %c", &state);
    fclose(stat);
    if (scanned == 1 && state == 'Z') return false;
    usleep(10000);
  }
  return true;
}

// The time limit from both sides, lowered to a second for the test: an answer well inside it is
// taken, one a little past it is refused, and a cygpath that hangs is ended, with what it
// started, once its time is up.
constexpr tool_host::OutputBounds one_second = {1000, cygpath_bounds.bytes};

TEST(AskCygpath, TakesAnAnswerWithinItsTimeOnly) {
  const std::string cygpath = stand_in_cygpath();
  std::string answer;
  Problem problem;
  EXPECT_FALSE(problem = ask_cygpath(cygpath, "/b/answers-after=0.3", true, &answer, one_second))
      << problem.message;
  EXPECT_EQ(answer, "C:\\slept");
  EXPECT_EQ(
      (problem = ask_cygpath(cygpath, "/b/answers-after=1.5", true, &answer, one_second)).status,
      usage_status);
  EXPECT_EQ(problem.message, "cannot ask " + cygpath +
                                 " for the Windows form of '/b/answers-after=1.5': " + cygpath +
                                 " gave no answer within 1 seconds");
}

TEST(AskCygpath, EndsACygpathThatHangs) {
  const std::string cygpath = stand_in_cygpath();
  std::string pid_file = testing::TempDir() + "cygpath-hangs.pid";
  std::string answer;
  Problem problem;
  EXPECT_EQ(
      (problem = ask_cygpath(cygpath, "/b/hangs=" + pid_file, true, &answer, one_second)).status,
      usage_status);
  EXPECT_EQ(problem.message, "cannot ask " + cygpath + " for the Windows form of '/b/hangs=" +
                                 pid_file + "': " + cygpath + " gave no answer within 1 seconds");
  FILE* file = fopen(pid_file.c_str(), "r");
  ASSERT_NE(file, nullptr);
  int pid = 0;
  ASSERT_EQ(fscanf(file, "%d", &pid), 1);
  fclose(file);
  EXPECT_FALSE(runs(pid)) << "the cygpath's own child " << pid << " still runs";
}

}  // namespace
