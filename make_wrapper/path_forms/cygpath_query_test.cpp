#include "make_wrapper/path_forms/cygpath_query.h"

#include <gtest/gtest.h>

#include <string>

#include "make_wrapper/testing/test_script.h"

namespace {

// A stand-in for an installation's cygpath: it answers with the arguments it was given, so that
// the test sees them, and fails as a real one may for the paths that ask it to.
std::string stand_in_cygpath() {
  return test_script("stand_in_cygpath",
                     "#!/bin/sh\n"
                     "case \"$3\" in\n"
                     "  *fails*) echo \"cygpath: cannot convert\" >&2; exit 3 ;;\n"
                     "  *silent*) exit 0 ;;\n"
                     "  *two-lines*) printf 'C:\\\\a\\nC:\\\\b\\n' ;;\n"
                     "  *crlf*) printf '%s %s %s\\r\\n' \"$1\" \"$2\" \"$3\" ;;\n"
                     "  *) printf '%s %s %s\\n' \"$1\" \"$2\" \"$3\" ;;\n"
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
      {"/c/src/b/.libs", true, "-w -a /c/src/b/.libs"},
      {"C:\\src\\b", false, "-u -a C:\\src\\b"},
      {"/home/me/Юникод 日本/b", true, "-w -a /home/me/Юникод 日本/b"},
      {"/ends/crlf", true, "-w -a /ends/crlf"},
  };
  for (const Case& c : cases) {
    std::string answer, problem;
    EXPECT_TRUE(ask_cygpath(cygpath, c.path, c.to_windows, &answer, &problem)) << problem;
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
  };
  for (const Case& c : cases) {
    std::string answer = "untouched", problem;
    EXPECT_FALSE(ask_cygpath(c.cygpath, c.path, true, &answer, &problem));
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(answer, "untouched");
  }
}

}  // namespace
