/*
 * Checks forms_of from end to end: an absolute path in either form goes in with a FormSource, and
 * both forms or a usage error come out. The sources here are prefix mappings or a small shell
 * script standing for cygpath, and none sets wine_calls, so no answer comes from Wine's file
 * calls. The first two tests keep no memo and resolve each path afresh; the last shares one memo
 * between four sources to see which answers are kept apart.
 */
#include "make_wrapper/path_forms/path_forms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "make_wrapper/testing/test_script.h"

namespace {

// A stand-in for MSYS2's cygpath at C:\msys64 that knows the drive of its tests, /c, and fails
// for what lies under /nowhere, as a cygpath may for a path it cannot convert.
std::string drive_aware_cygpath() {
  // The order of the patterns matters: /nowhere comes first, and /c/ before the general -w, which
  // would otherwise turn /c/src into C:\msys64\c\src. The -u pattern takes only an upper-case
  // drive, so "c:/src/b" gets a form only if it reaches the script already normalised.
  return test_script("path_forms_cygpath",
                     "#!/bin/sh\n"
                     "case \"$1 $3\" in\n"
                     "  *' /nowhere'*) exit 1 ;;\n"
                     "  '-w /c/'*) printf 'C:%s\\n' \"${3#/c}\" | tr / '\\\\' ;;\n"
                     "  '-w '*) printf 'C:\\\\msys64%s\\n' \"$3\" | tr / '\\\\' ;;\n"
                     "  '-u C:'*) printf '/c%s\\n' \"${3#C:}\" | tr '\\\\' / ;;\n"
                     "esac\n");
}

TEST(PathForms, KeepTheFormGivenAndTakeTheOtherFromTheSource) {
  const FormSource wine = {{{{"/", "Z:\\"}, {"/home/me/.wine/drive_c", "C:\\"}}}, "", "Wine's"};
  // The mapping is empty, so every form expected from this source can only have come from the
  // script.
  const FormSource cygpath = {{}, drive_aware_cygpath(), "cygpath"};
  struct Case {
    const char* what;
    const FormSource& source;
    std::string given;
    PathForms forms;
  };
  // "c:/b/.libs" becomes "C:\b\.libs", which the C: pair turns into
  // "/home/me/.wine/drive_c/b/.libs"; on the way back both prefixes match, and the longer gives C:
  // again, not Z:.
  const Case cases[] = {
      {"POSIX in", wine, "/b/.libs", {"/b/.libs", "Z:\\b\\.libs"}},
      {"POSIX in, the longer prefix",
       wine,
       "/home/me/.wine/drive_c/b",
       {"/home/me/.wine/drive_c/b", "C:\\b"}},
      {"Windows in, a lower-case drive and /",
       wine,
       "c:/b/.libs",
       {"/home/me/.wine/drive_c/b/.libs", "C:\\b\\.libs"}},
      {"a trailing separator kept in both", wine, "/b/.libs/", {"/b/.libs/", "Z:\\b\\.libs\\"}},
      {"cygpath asked for the Windows form", cygpath, "/c/src/b", {"/c/src/b", "C:\\src\\b"}},
      {"cygpath: under the installation's root",
       cygpath,
       "/usr/lib",
       {"/usr/lib", "C:\\msys64\\usr\\lib"}},
      {"cygpath asked for the POSIX form, given normalised",
       cygpath,
       "c:/src/b",
       {"/c/src/b", "C:\\src\\b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PathForms forms;
    Problem problem = forms_of(c.source, c.given, &forms);
    ASSERT_FALSE(problem) << problem.message;
    EXPECT_EQ(forms.posix, c.forms.posix);
    EXPECT_EQ(forms.windows, c.forms.windows);
  }
}

TEST(PathForms, NameThePathAndTheSourceThatGaveNoForm) {
  const FormSource user = {{{{"/src", "D:\\src"}}}, "", "the mapping of --path-map and --drive"};
  const std::string cygpath = drive_aware_cygpath();
  // The script's path serves as origin too, so the expected message holds it twice: from the
  // failed call and after "by".
  const FormSource asked = {{}, cygpath, cygpath};
  struct Case {
    const FormSource& source;
    std::string given;
    std::string problem;
  };
  // "D:src" has no separator after the colon, so it is not absolute; "/srcb" begins with the
  // letters of "/src" but not at a component's end, so the pair does not reach it.
  const Case cases[] = {
      {user, "src/b", "must be an absolute path, in POSIX or Windows form: 'src/b'"},
      {user, "D:src", "must be an absolute path, in POSIX or Windows form: 'D:src'"},
      {user, "/srcb",
       "has no Windows form: no path mapping gives a Windows form to '/srcb' (by the mapping of "
       "--path-map and --drive; --path-map POSIX=WINDOWS gives one)"},
      {user, "E:\\src",
       "has no POSIX form: no path mapping gives a POSIX form to 'E:\\src' (by the mapping of "
       "--path-map and --drive; --path-map POSIX=WINDOWS gives one)"},
      {asked, "/nowhere/b",
       "has no Windows form: cannot ask " + cygpath +
           " for the Windows form of '/nowhere/b': it ended with status 1 (by " + cygpath +
           "; --path-map POSIX=WINDOWS gives one)"},
  };
  for (const Case& c : cases) {
    // Preset values show that a failure leaves the caller's forms alone.
    PathForms forms = {"untouched", "untouched"};
    Problem problem = forms_of(c.source, c.given, &forms);
    EXPECT_EQ(problem.status, usage_status) << c.given;
    EXPECT_EQ(problem.message, c.problem);
    EXPECT_EQ(forms.posix, "untouched");
  }
}

// The wrappers of a run share their answers, each source its own, and a path without forms
// stays without them.
TEST(PathForms, KeepEachSourcesAnswersForTheRun) {
  auto memo = std::make_shared<FormsMemo>();
  const FormSource z = {{{{"/", "Z:\\"}}}, "", "Wine's", false, memo};
  const FormSource d = {{{{"/", "D:\\"}}}, "", "--drive D:", false, memo};
  const FormSource src = {{{{"/src", "D:\\src"}}}, "", "--path-map", false, memo};
  // Differs from src in origin alone. The origin is part of the memo's key because the message
  // quotes it; without it, this source would get the problem that names the other.
  const FormSource src_again = {{{{"/src", "D:\\src"}}}, "", "the same --path-map", false, memo};
  // The second round asks the same questions, so its answers, problems included, come from the
  // memo.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (const auto& [source, windows] : {std::pair{&z, "Z:\\b"}, {&d, "D:\\b"}}) {
      PathForms forms;
      ASSERT_FALSE(forms_of(*source, "/b", &forms));
      EXPECT_EQ(forms.posix, "/b");
      EXPECT_EQ(forms.windows, windows);
    }
    PathForms forms = {"untouched", "untouched"};
    Problem problem = forms_of(src, "/b", &forms);
    EXPECT_EQ(problem.message,
              "has no Windows form: no path mapping gives a Windows form to '/b' (by --path-map; "
              "--path-map POSIX=WINDOWS gives one)");
    EXPECT_EQ(forms.posix, "untouched");
    EXPECT_NE(forms_of(src_again, "/b", &forms).message.find("(by the same --path-map;"),
              std::string::npos)
        << "the problem names its own source";
  }
  // Eight requests over two rounds leave four entries, one for each source with "/b".
  EXPECT_EQ(memo->answers.size(), 4u) << "each answer found once";
}

}  // namespace
