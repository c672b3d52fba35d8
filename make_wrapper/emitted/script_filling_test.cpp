/*
 * Runs short templates through the filling, with demo_settings changed only in the fields a case
 * is about. The first two tests compare the whole script, so quoting, separators and the text
 * between values are pinned together. The last two cover refusals: one pins the words of each
 * problem, the other requires fill_script_template and filled_script_problem to agree on the same
 * input.
 */
#include "make_wrapper/emitted/script_filling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "make_wrapper/testing/test_settings.h"

namespace {

TEST(ScriptTemplate, FillsEachValueQuotedForWhereItStands) {
  WrapperSettings s = demo_settings();
  // Inside double quotes the shell still reads ", $, ` and \, so each of the four must come out
  // behind a backslash.
  s.exe_dirs = {on_z("/with \"quote\" $x `y` \\z")};
  // Each entry gets a blank before it, the first too. A quote inside single quotes closes the
  // string, stands escaped and opens it again: a'b becomes a'\''b.
  s.deplibs = {"a'b", "c"};
  std::string script;
  // The last line holds @ signs that enclose no name, such as "$@" and x@@; they must pass through
  // unchanged.
  EXPECT_FALSE(
      fill_script_template("#! /bin/sh\n# @PROGRAM_NAME@ .libs/@TARGET_PROGRAM@ @VERSION@ @SED@\n"
                           "notinst_deplibs='@NOTINST_DEPLIBS@'\nPATH=\"@EXE_SEARCH_LIST@$PATH\"\n"
                           "PATH=\"@LIB_SEARCH_LIST@$PATH\"\necho \"$@\" a@b x@@\n",
                           s, &script));
  EXPECT_EQ(script,
            "#! /bin/sh\n# demo_roster .libs/demo_roster.exe 2.4.2 /usr/bin/sed\n"
            "notinst_deplibs=' a'\\''b c'\nPATH=\"/with \\\"quote\\\" \\$x \\`y\\` \\\\z:$PATH\"\n"
            "PATH=\"/b/corvane/.libs:$PATH\"\necho \"$@\" a@b x@@\n");
}

// The template is printable ASCII; the build tree's paths bring their own characters, as UTF-8.
TEST(ScriptTemplate, KeepsTheUtf8OfTheBuildTreesPaths) {
  WrapperSettings s = demo_settings();
  // Characters of two, three and four bytes, so that each length of sequence is seen to survive.
  s.lib_dir = on_z("/\xd0\xae \xe6\x97\xa5 \xf0\x9f\x98\x80");
  s.deplibs = {"../\xd0\xb1/lib.la"};
  std::string script;
  EXPECT_FALSE(fill_script_template(
      "PATH=\"@LIB_SEARCH_LIST@$PATH\"\nnotinst_deplibs='@NOTINST_DEPLIBS@'\n", s, &script));
  EXPECT_EQ(script,
            "PATH=\"/\xd0\xae \xe6\x97\xa5 \xf0\x9f\x98\x80:$PATH\"\n"
            "notinst_deplibs=' ../\xd0\xb1/lib.la'\n");
}

TEST(ScriptTemplate, RejectsUnknownValuesAndTextThatIsNotPlain) {
  WrapperSettings control = demo_settings();
  control.deplibs = {"a\x01"};
  WrapperSettings cut = demo_settings();
  // 0xC3 opens a two-byte sequence, but the template's closing quote follows it in the script.
  cut.deplibs = {"\xc3"};
  struct Case {
    std::string script_template;
    WrapperSettings settings;
    std::string problem;
  };
  const Case cases[] = {
      {"x @NO_SUCH@\n", demo_settings(), "the script template names an unknown value @NO_SUCH@"},
      {"tab\there\n", demo_settings(),
       "the script template must hold only printable ASCII and line feeds"},
      {"caf\xc3\xa9\n", demo_settings(),
       "the script template must hold only printable ASCII and line feeds"},
      {"no final line feed", demo_settings(), "the script must end with a line feed"},
      // The values are checked as settings first; the script is checked again as it comes out.
      {"d='@NOTINST_DEPLIBS@'\n", control, "the script must hold no control character"},
      {"d='@NOTINST_DEPLIBS@'\n", cut, "the script is not valid UTF-8: a sequence cut short"},
  };
  for (const Case& c : cases) {
    // A refused fill must leave the caller's string alone, which an empty string could not show.
    std::string script = "untouched";
    Problem problem = fill_script_template(c.script_template, c.settings, &script);
    EXPECT_EQ(problem.status, failed_status) << c.script_template;
    // Only the start is compared, so a message may go on with details.
    EXPECT_EQ(problem.message.substr(0, c.problem.size()), c.problem) << c.script_template;
    EXPECT_EQ(script, "untouched") << c.script_template;
  }
}

// A wrapper that is made, not dumped, asks for the problem alone: the same answer as the fill's,
// the script filled or not.
TEST(ScriptTemplate, SaysTheFillsProblemWithoutTheScript) {
  struct Case {
    const char* what;
    std::string script_template;
    std::vector<std::string> deplibs;
  };
  const Case cases[] = {
      {"a whole script", "d='@NOTINST_DEPLIBS@'\n", {"a.la"}},
      {"a value with a line feed, which a script may hold", "d='@NOTINST_DEPLIBS@'\n", {"a\nb"}},
      {"a control character in a value", "d='@NOTINST_DEPLIBS@'\n", {"a\x01"}},
      {"a value cut short in UTF-8", "d='@NOTINST_DEPLIBS@'\n", {"\xc3"}},
      {"no final line feed", "d='@NOTINST_DEPLIBS@'", {"a.la"}},
      {"a value last, no final line feed", "d=@NOTINST_DEPLIBS@", {"a\n"}},
      {"an unknown value", "x @NO_SUCH@\n", {}},
  };
  for (const Case& c : cases) {
    WrapperSettings s = demo_settings();
    s.deplibs = c.deplibs;
    std::string script;
    Problem filled = fill_script_template(c.script_template, s, &script);
    Problem checked = filled_script_problem(c.script_template, s);
    // The two answers are compared with each other, not with fixed words.
    EXPECT_EQ(checked.status, filled.status) << c.what;
    EXPECT_EQ(checked.message, filled.message) << c.what;
  }
}

}  // namespace
